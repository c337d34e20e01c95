// SPDX-License-Identifier: MIT
#include "order_entry.hpp"

#include <cstdlib>
#include <map>

#include <fieldedit/fieldedit.hpp>

namespace order_entry {

using namespace fieldedit;

namespace {

// Takes an order through two forms on one console and returns it as an Order. RunOrderEntry paints
// the screen, runs the form built by OrderForm, copies its texts into the Order and asks for a
// yes; then it paints again and runs DeliveryForm, prefilled from that Order, before ShowSummary.
// The forms give their texts back by position, so the field numbers below must match the order of
// each form's fields. placed turns true only after the delivery form has ended normally.
constexpr int kTab = 9;
constexpr Colours kScreen{7, 0};
constexpr Colours kBox{11, 0};
constexpr int kLabelCol = 5, kFieldCol = 22;
// The frame takes rows 20 to 22 round the message row, so labels and fields stay above row 20 and
// the help line below row 22.
constexpr int kMessageRow = 21, kHelpRow = 24;
constexpr double kLargestOrder = 99999.99;

// Field numbers of the order form,
constexpr int kCustomer = 0, kName = 1, kOrderDate = 2, kQuantity = 3, kPrice = 4, kPin = 5, kDelivery = 6;
// and of the delivery form.
constexpr int kOrderedOn = 1, kMethod = 2, kDeliverOn = 3;

// The numbers are also written out in KnownCustomer's message, in the customer field's help and in
// the F1 window: change them together with this table.
const std::map<std::string, std::string> kCustomers = {
    {"1001", "Ada Lovelace"}, {"1002", "Alan Turing"}, {"1003", "Grace Hopper"}};

Field Input(int row, int length, std::string help) {
  Field field;
  field.row = row;
  field.col = kFieldCol;
  field.length = length;
  field.help = std::move(help);
  return field;
}

Label Caption(int row, std::string text) { return {row, kLabelCol, std::move(text), std::nullopt}; }

// The frame round the message area, which the form leaves alone.
void PaintScreen(Console& console) {
  console.SetColours(kScreen.fg, kScreen.bg);
  console.ClearScreen();
  DrawFrame(console, kMessageRow - 1, kMessageRow + 1, 1, kCols, kBox);
}

// Shared by both forms: colours, the message area inside its frame, the help
// line, validation only on the way forward.
Form FormWithAreas(const std::string& title) {
  Form form;
  form.title = title;
  form.titleRow = 2;
  form.titleColours = Colours{15, 0};
  form.colours = kScreen;
  form.fieldColours = {0, 7};
  form.editColours = {15, 1};
  form.messageRow = kMessageRow;
  // Columns 1 and kCols hold the sides of the frame, so a message may run from 2 to kCols - 1
  // without overwriting them.
  form.messageFirst = 2;
  form.messageLast = kCols - 1;
  form.helpRow = kHelpRow;
  form.validateGoingBack = false;
  return form;
}

// Checks the number and, when it is known, fills in the name: 1002 puts Alan Turing into field
// kName. An unknown number returns the refusal and leaves the name alone. It fits the order form
// only, since field 1 of the delivery form is the order date.
std::optional<std::string> KnownCustomer(const std::string& number, FormView& form) {
  const auto customer = kCustomers.find(number);
  if (customer == kCustomers.end()) return "No customer " + number + ": try 1001, 1002 or 1003.";
  form.SetText(kName, customer->second);
  return std::nullopt;
}

// dd.mm.yyyy, as the pattern gives it, compared as yyyymmdd.
std::string DateKey(const std::string& date) { return date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2); }

std::optional<std::string> RealDate(const std::string& date) {
  // substr(3, 2) throws on a text shorter than three characters, so a text under five gets month 0
  // and is refused below.
  const int day = std::atoi(date.substr(0, 2).c_str()),
            month = date.size() >= 5 ? std::atoi(date.substr(3, 2).c_str()) : 0;
  // The search for a blank is needed because atoi would read the month of "24.1 .2026" as 1 and
  // let it pass.
  if (date.size() == 10 && date.find(' ') == std::string::npos && day >= 1 && day <= 31 && month >= 1 && month <= 12)
    return std::nullopt;
  return "Enter the date as day.month.year, 24.12.2026 say.";
}

Field DateField(int row, std::string text) {
  Field date = Input(row, 10, "Day, month and year: the full stops are there already.");
  date.pattern = "99.99.9999";
  date.text = std::move(text);
  date.validate = RealDate;
  return date;
}

std::optional<Refusal> OrderWithinLimit(const std::vector<std::string>& texts) {
  // The fields check their own ranges; this checks the product, which needs both. 999 at 1000
  // makes 999000 and is refused, 3 at 12.50 makes 37.50 and passes. The refusal names the quantity
  // as the field to correct.
  const double total = std::atof(texts[kQuantity].c_str()) * std::atof(texts[kPrice].c_str());
  if (total <= kLargestOrder) return std::nullopt;
  return Refusal{kQuantity, "An order is at most 99999.99 in all: fewer, please."};
}

Window WindowAt(int top, int bottom, int left, int right, std::vector<std::string> lines) {
  Window window;
  window.top = top;
  window.bottom = bottom;
  window.left = left;
  window.right = right;
  window.lines = std::move(lines);
  return window;
}

// F1 shows the keys over the form; Tab moves on like Down.
std::optional<Key> OrderKeys(Console& console, const Key& key, FormControl& form) {
  if (key.IsChar(kTab)) return Key::Extended(scan::kDown);
  if (!key.IsExtended(scan::kF1)) return key;
  Window help = WindowAt(6, 13, 40, 78,
                         {"", " Keys", " Tab, Enter, Down: next field", " Up: back, without checks",
                          " Delivery: space, + or - to change", " Ctrl F10: place the order", " Esc: leave"});
  if (form.CurrentField() == kCustomer) help.lines[1] = " Keys (customers 1001..1003)";
  ShowWindow(console, help);
  // No key is handed on, so the form does nothing further with F1; other keys are returned above
  // for it to act on.
  return std::nullopt;
}

Form OrderForm(Console& console) {
  Form form = FormWithAreas("Order entry");
  form.labels = {Caption(5, "Customer number"), Caption(6, "Name"),
                 Caption(8, "Order date"),      Caption(10, "Quantity"),
                 Caption(11, "Unit price"),     Caption(13, "PIN"),
                 Caption(15, "Delivery"),       {18, kLabelCol, "F1 keys   Esc leaves", Colours{8, 0}}};
  Field customer = Input(5, 4, "The customer's number: 1001, 1002 or 1003.");
  customer.charClass = CharClass::Digits;
  customer.validateInForm = KnownCustomer;
  Field name = Input(6, 24, "");
  // The cursor passes over the name, which KnownCustomer fills from the number.
  name.access = Access::ReadOnlySkipped;
  Field quantity = Input(10, 3, "How many: 1 to 999.");
  quantity.range = NumberRange{0, 1, 999};
  Field price = Input(11, 7, "The price of one, 0.01 to 9999.99.");
  price.range = NumberRange{2, 0.01, 9999.99};
  Field pin = Input(13, 4, "Your four-digit PIN.");
  pin.pattern = "9999";
  pin.mask = '*';
  pin.validate = [](const std::string& text) -> std::optional<std::string> {
    if (text.size() == 4) return std::nullopt;
    return "The PIN is four digits.";
  };
  Field delivery = Input(15, 8, "Space, + or - changes the method; a letter jumps to it.");
  delivery.choices = {"Post", "Courier", "Pick-up"};
  // KnownCustomer, OrderWithinLimit and RunOrderEntry find these fields by kCustomer to kDelivery,
  // so a field moved or added here needs those numbers changed too.
  form.fields = {customer, name, DateField(8, ""), quantity, price, pin, delivery};
  form.validate = OrderWithinLimit;
  // The console is captured by reference and must outlive the form.
  form.keyAction = [&console](const Key& key, FormControl& control) { return OrderKeys(console, key, control); };
  return form;
}

// The second form, prefilled from the order: its date may not be before it.
Form DeliveryForm(const Order& order) {
  Form form = FormWithAreas("Delivery");
  form.labels = {Caption(5, "Customer"), Caption(7, "Ordered on"), Caption(9, "Method"), Caption(11, "Deliver on")};
  Field name = Input(5, 24, "");
  name.text = order.name;
  name.access = Access::ReadOnlySkipped;
  Field orderedOn = Input(7, 10, "");
  orderedOn.text = order.orderDate;
  orderedOn.access = Access::ReadOnlySkipped;
  Field method = Input(9, 8, "Space, + or - changes the method.");
  // Keep these the same as the order form's choices: the text set next is the one chosen there.
  method.choices = {"Post", "Courier", "Pick-up"};
  method.text = order.delivery;
  form.fields = {name, orderedOn, method, DateField(11, order.orderDate)};
  form.startField = kMethod;
  form.validate = [](const std::vector<std::string>& texts) -> std::optional<Refusal> {
    // Year first makes text order the order of dates: 01.12.2026 becomes 20261201, which is less
    // than 20261224 and refused. The same day is allowed. DateKey reads from position 6 on, so
    // both texts must be full dates.
    if (DateKey(texts[kDeliverOn]) >= DateKey(texts[kOrderedOn])) return std::nullopt;
    return Refusal{kDeliverOn, "Delivery cannot be before the order date."};
  };
  return form;
}

void ShowSummary(Console& console, const Order& order) {
  const Window summary = WindowAt(8, 15, 15, 65,
                                  {"", " Order placed", " " + order.name + " (" + order.customer + ")",
                                   " " + order.quantity + " at " + order.price + ", ordered on " + order.orderDate,
                                   " " + order.delivery + " on " + order.deliveryDate, "", " Any key ends."});
  ShowWindow(console, summary);
}

}  // namespace

Order RunOrderEntry(Console& console) {
  PaintScreen(console);
  const FormResult entered = RunForm(console, OrderForm(console));
  Order order;
  // Leaving the order form returns an Order with empty texts and placed false.
  if (entered.ending != Ending::Normal) return order;
  const std::vector<std::string>& t = entered.texts;
  // The values follow the order of Order's members; the last two are deliveryDate and placed.
  order = {t[kCustomer], t[kName], t[kOrderDate], t[kQuantity], t[kPrice], t[kPin], t[kDelivery], "", false};
  // A refused question, like a delivery form left early, returns the texts typed so far, so a
  // caller must look at placed and not at whether the texts are filled.
  if (!AskYesNo(console, "Place the order for " + order.name + "?")) return order;
  PaintScreen(console);
  const FormResult delivery = RunForm(console, DeliveryForm(order));
  if (delivery.ending != Ending::Normal) return order;
  // The delivery form has the last word on the method and replaces the one chosen in the order
  // form.
  order.delivery = delivery.texts[kMethod];
  order.deliveryDate = delivery.texts[kDeliverOn];
  order.placed = true;
  ShowSummary(console, order);
  return order;
}

}  // namespace order_entry
