#!/bin/sh
# SPDX-License-Identifier: MIT
# The order entry of examples/order_entry written with dialog(1), to compare:
# dialog shows one form at a time and hands the texts back, so every check
# is made after the form has closed and the form is shown again.
customer="" name="" date="" quantity="" price="" pin="" delivery="Post"
error=""
while :; do
  form=$(dialog --stdout --title "Order entry" --mixedform "${error:-Tab moves, Enter accepts, Esc leaves}" 15 60 6 \
    "Customer number" 1 2 "$customer" 1 20 5 4 0 \
    "Name" 2 2 "$name" 2 20 25 24 2 \
    "Order date" 3 2 "$date" 3 20 11 10 0 \
    "Quantity" 4 2 "$quantity" 4 20 4 3 0 \
    "Unit price" 5 2 "$price" 5 20 8 7 0 \
    "PIN" 6 2 "$pin" 6 20 5 4 1) || exit 1
  { read -r customer; read -r name; read -r date; read -r quantity; read -r price; read -r pin; } <<END
$form
END
  case $customer in
    1001) name="Ada Lovelace" ;; 1002) name="Alan Turing" ;; 1003) name="Grace Hopper" ;;
    *) error="No customer $customer: try 1001, 1002 or 1003."; continue ;;
  esac
  error=""
  echo "$date" | grep -Eq '^(0[1-9]|[12][0-9]|3[01])\.(0[1-9]|1[0-2])\.[0-9]{4}$' || error="Enter the date as day.month.year."
  [ -z "$error" ] && ! echo "$quantity" | grep -Eq '^[0-9]+$' && error="Enter a whole number from 1 to 999."
  [ -z "$error" ] && { [ "$quantity" -lt 1 ] || [ "$quantity" -gt 999 ]; } && error="Enter a whole number from 1 to 999."
  [ -z "$error" ] && ! echo "$price" | grep -Eq '^[0-9]+(\.[0-9]{1,2})?$' && error="Enter a price from 0.01 to 9999.99."
  [ -z "$error" ] && ! awk -v p="$price" -v q="$quantity" 'BEGIN { exit !(p >= 0.01 && p <= 9999.99 && p * q <= 99999.99) }' &&
    error="A price from 0.01 to 9999.99, at most 99999.99 in all."
  [ -z "$error" ] && ! echo "$pin" | grep -Eq '^[0-9]{4}$' && error="The PIN is four digits."
  [ -z "$error" ] && break
done
delivery=$(dialog --stdout --radiolist "Delivery" 10 40 3 Post "" on Courier "" off Pick-up "" off) || exit 1
dialog --yesno "Place the order for $name?" 6 50 || exit 1
key() { echo "$1" | awk -F. '{ print $3 $2 $1 }'; }
deliverOn=$date
while :; do
  deliverOn=$(dialog --stdout --title "Delivery" --mixedform "${error:-When?}" 12 60 3 \
    "Customer" 1 2 "$name" 1 20 25 24 2 \
    "Ordered on" 2 2 "$date" 2 20 11 10 2 \
    "Deliver on" 3 2 "$deliverOn" 3 20 11 10 0 | tail -n 1) || exit 1
  error="Delivery cannot be before the order date."
  echo "$deliverOn" | grep -Eq '^[0-9]{2}\.[0-9]{2}\.[0-9]{4}$' && [ "$(key "$deliverOn")" -ge "$(key "$date")" ] && break
done
dialog --msgbox "Order placed\n$name ($customer)\n$quantity at $price, ordered on $date\n$delivery on $deliverOn" 10 50
