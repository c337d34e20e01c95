/* SPDX-License-Identifier: MIT */
/* The order entry of examples/order_entry written with ncurses' form library,
 * to compare. Build: cc order_entry_ncurses.c -lform -lncurses
 * The program runs the key loop itself; field types check a field when it is
 * left; the name is filled in by a hook on leaving the customer number. */
#include <form.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Takes an order on a curses screen through two forms in turn, then prints the outcome on the
   ordinary terminal. The first form's fields are built into one file-level array, and a key loop
   turns keys into form driver requests until Enter on the last field passes or Esc gives up. A
   yes/no box follows, and only a yes opens the second form, which asks for a delivery date. These
   constants index the field array and the row, label and help tables alike, so all must keep the
   same order. */
enum { CUSTOMER, NAME, DATE, QUANTITY, PRICE, PIN, DELIVERY, COUNT };
static const int rows[COUNT] = {3, 4, 6, 8, 9, 11, 13};
static const char *labels[COUNT] = {"Customer number", "Name", "Order date", "Quantity", "Unit price", "PIN", "Delivery"};
static const char *helps[COUNT] = {"The customer's number: 1001, 1002 or 1003.", "", "Day.month.year, 24.12.2026 say.",
                                   "How many: 1 to 999.", "The price of one, 0.01 to 9999.99.", "Your four-digit PIN.",
                                   "Ctrl N / Ctrl P change the method."};
static const char *methods[] = {"Post", "Courier", "Pick-up", NULL};
static const char *customers[][2] = {{"1001", "Ada Lovelace"}, {"1002", "Alan Turing"}, {"1003", "Grace Hopper"}};

static void message(const char *text) {
  /* Padding to 76 columns lets a short text wipe a longer one, and an empty text clears the row. */
  mvprintw(21, 2, "%-76s", text);
  refresh();
}

/* field_buffer's text without its padding. */
static char *text_of(FIELD *field, char *out, size_t size) {
  snprintf(out, size, "%s", field_buffer(field, 0));
  for (size_t n = strlen(out); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = '\0';
  return out;
}

static void lookup(FORM *form) {
  char number[8];
  FIELD **fields = form_fields(form);
  /* The hook runs on leaving whichever field is current, so the others must be turned away here. */
  if (current_field(form) != fields[CUSTOMER]) return;
  text_of(fields[CUSTOMER], number, sizeof number);
  for (size_t i = 0; i < sizeof customers / sizeof customers[0]; ++i)
    if (strcmp(number, customers[i][0]) == 0) set_field_buffer(fields[NAME], 0, customers[i][1]);
}

static void show_help(FORM *form) { mvprintw(23, 1, "%-78s", helps[field_index(current_field(form))]); }

static FIELD *input(int row, int width) {
  FIELD *field = new_field(1, width, row, 20, 0, 0);
  set_field_back(field, A_UNDERLINE);
  /* Without this a full field would pass the cursor on to the next one by itself. */
  field_opts_off(field, O_AUTOSKIP);
  return field;
}

static FIELD *fields[COUNT + 1];

static void describe(void) {
  fields[CUSTOMER] = input(rows[CUSTOMER], 4);
  set_field_type(fields[CUSTOMER], TYPE_REGEXP, "^100[1-3] *$");
  fields[NAME] = input(rows[NAME], 24);
  /* An inactive field is passed over by the cursor; only the lookup fills it. */
  field_opts_off(fields[NAME], O_ACTIVE);
  fields[DATE] = input(rows[DATE], 10);
  set_field_type(fields[DATE], TYPE_REGEXP, "^(0[1-9]|[12][0-9]|3[01])\\.(0[1-9]|1[0-2])\\.[0-9]{4}$");
  fields[QUANTITY] = input(rows[QUANTITY], 3);
  /* The bounds are variadic arguments read as long, so the L suffixes are required. */
  set_field_type(fields[QUANTITY], TYPE_INTEGER, 0, 1L, 999L);
  fields[PRICE] = input(rows[PRICE], 7);
  set_field_type(fields[PRICE], TYPE_NUMERIC, 2, 0.01, 9999.99);
  fields[PIN] = input(rows[PIN], 4);
  field_opts_off(fields[PIN], O_PUBLIC);
  set_field_type(fields[PIN], TYPE_REGEXP, "^[0-9]{4}$");
  fields[DELIVERY] = input(rows[DELIVERY], 8);
  /* Case is ignored and a shortened entry must be unique: "c" is taken as Courier, while "P" fits
     both Post and Pick-up and is refused. */
  set_field_type(fields[DELIVERY], TYPE_ENUM, methods, 0, 1);
  set_field_buffer(fields[DELIVERY], 0, "Post");
  /* new_form finds the end of the array by this NULL, hence the extra element. */
  fields[COUNT] = NULL;
}

/* Runs the form; 1 when the user accepted it with Enter on the last field. */
static int run(FORM *form) {
  for (;;) {
    show_help(form);
    int key = getch(), request;
    switch (key) {
      case 27: return 0;
      case KEY_DOWN: case '\t': case '\n':
        /* Enter on the last field only validates it, since moving on would wrap round to the first
           field. */
        if (key == '\n' && current_field(form) == fields[DELIVERY]) request = REQ_VALIDATION; else request = REQ_NEXT_FIELD;
        break;
      case KEY_UP: request = REQ_PREV_FIELD; break;
      case KEY_LEFT: request = REQ_LEFT_CHAR; break;
      case KEY_RIGHT: request = REQ_RIGHT_CHAR; break;
      case KEY_BACKSPACE: case 127: request = REQ_DEL_PREV; break;
      case KEY_DC: request = REQ_DEL_CHAR; break;
      case 21: request = REQ_CLR_FIELD; break;
      /* A field whose type has no choices denies these two requests, and the message row then
         stays as it is. */
      case 14: request = REQ_NEXT_CHOICE; break;
      case 16: request = REQ_PREV_CHOICE; break;
      default: request = key;
    }
    int result = form_driver(form, request);
    if (result == E_INVALID_FIELD) message("That is not valid here: see the line below.");
    else if (result == E_OK) message("");
    if (request == REQ_VALIDATION && result == E_OK) {
      /* atof stops at the blanks padding the buffers. Ten at 9999.99 make 99999.90 and pass;
         eleven make 109999.89 and send the cursor back to the quantity. */
      double total = atof(field_buffer(fields[QUANTITY], 0)) * atof(field_buffer(fields[PRICE], 0));
      if (total <= 99999.99) return 1;
      message("An order is at most 99999.99 in all: fewer, please.");
      set_current_field(form, fields[QUANTITY]);
    }
  }
}

static int confirm(const char *name) {
  WINDOW *box = newwin(5, 50, 10, 15);
  box(box, 0, 0);
  mvwprintw(box, 2, 2, "Place the order for %s? (Y/N)", name);
  wrefresh(box);
  int key;
  while ((key = getch()) != 'y' && key != 'Y' && key != 'n' && key != 'N' && key != 27) beep();
  delwin(box);
  /* Deleting the window leaves its image on the screen; touching stdscr makes the refresh repaint
     what lay beneath. */
  touchwin(stdscr);
  refresh();
  return key == 'y' || key == 'Y';
}

int main(void) {
  char name[32], date[16], deliverOn[16];
  /* keypad delivers an arrow key as one KEY_ code; otherwise its escape sequence would begin with
     27, which ends the form. */
  initscr(); cbreak(); noecho(); keypad(stdscr, TRUE);
  describe();
  FORM *form = new_form(fields);
  /* Both hooks are set before posting, because posting already calls the init hook for the first
     field. */
  set_field_term(form, lookup);
  set_field_init(form, show_help);
  post_form(form);
  mvprintw(1, 34, "Order entry");
  for (int i = 0; i < COUNT; ++i) mvprintw(rows[i], 4, "%s", labels[i]);
  refresh();
  /* Esc in the form skips the question, and the name is then never copied. */
  int placed = run(form) && confirm(text_of(fields[NAME], name, sizeof name));
  text_of(fields[DATE], date, sizeof date);
  unpost_form(form);
  if (placed) { /* the second form, prefilled from the first */
    FIELD *second[] = {input(3, 24), input(5, 10), input(7, 10), NULL};
    set_field_buffer(second[0], 0, name); field_opts_off(second[0], O_ACTIVE);
    set_field_buffer(second[1], 0, date); field_opts_off(second[1], O_ACTIVE);
    set_field_buffer(second[2], 0, date);
    set_field_type(second[2], TYPE_REGEXP, "^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}$");
    FORM *delivery = new_form(second);
    clear(); post_form(delivery); mvprintw(1, 36, "Delivery");
    mvprintw(3, 4, "Customer"); mvprintw(5, 4, "Ordered on"); mvprintw(7, 4, "Deliver on");
    for (;;) {
      int key = getch();
      if (key == 27) { placed = 0; break; }
      if (key != '\n') { form_driver(delivery, key == KEY_BACKSPACE ? REQ_DEL_PREV : key); continue; }
      /* Validation also brings the typed text into the field's buffer, which is read next. */
      if (form_driver(delivery, REQ_VALIDATION) != E_OK) continue;
      text_of(second[2], deliverOn, sizeof deliverOn);
      char a[9], b[9];
      /* Reordered as year, month, day, the dates compare correctly as strings: 24.12.2026 becomes
         20261224, below 20270103 for 03.01.2027. Eight digits and the terminator fill the nine
         bytes, and the order date itself is accepted. */
      snprintf(a, sizeof a, "%.4s%.2s%.2s", deliverOn + 6, deliverOn + 3, deliverOn);
      snprintf(b, sizeof b, "%.4s%.2s%.2s", date + 6, date + 3, date);
      if (strcmp(a, b) >= 0) break;
      message("Delivery cannot be before the order date.");
    }
  }
  endwin();
  /* The second format has no conversion, so a name left unset is not read. */
  printf(placed ? "order placed for %s\n" : "no order placed\n", name);
  return 0;
}
