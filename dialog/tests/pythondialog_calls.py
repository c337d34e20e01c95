# SPDX-License-Identifier: MIT
# pythondialog's calls for the boxes fieldedit-dialog has, on the dialog its
# DIALOG variable names; prints each call's result. compare.sh runs it with
# the real dialog and with fieldedit-dialog and sends both the same keys:
# each box's title names the step the keys wait for.
import os

from dialog import Dialog

d = Dialog(dialog=os.environ["DIALOG"], autowidgetsize=False)
calls = [
    lambda: d.msgbox("Hello", 8, 30, title="Box 1"),
    lambda: d.yesno("Sure?", 8, 30, title="Box 2"),
    lambda: d.yesno("Sure?", 8, 30, title="Box 3"),
    lambda: d.inputbox("Name?", 10, 40, init="ad", title="Box 4"),
    lambda: d.passwordbox("Password?", 10, 40, insecure=True, title="Box 5"),
    lambda: d.menu("Pick", 15, 40, 3, [("a", "Apple"), ("b", "Banana"), ("c c", "Cherry")], title="Box 6"),
    lambda: d.checklist("Pick", 15, 40, 3, [("a", "Apple", True), ("b b", "Banana", False), ("c", "C", True)],
                        title="Box 7"),
    lambda: d.radiolist("Pick", 15, 40, 3, [("a", "Apple", True), ("b", "Banana", False)], title="Box 8"),
    lambda: d.form("Who", [("Name:", 1, 1, "ada", 1, 8, 10, 20), ("Age:", 2, 1, "", 2, 8, 4, 4)], 12, 40, 2,
                   title="Box 9"),
    lambda: d.mixedform("Who", [("Id:", 1, 1, "7", 1, 8, 4, 4, 2), ("Pw:", 2, 1, "", 2, 8, 8, 8, 1)], 12, 40, 2,
                        title="Box 10"),
    lambda: d.passwordform("Pw", [("Pw:", 1, 1, "", 1, 8, 8, 8)], 10, 40, 1, insecure=True, title="Box 11"),
    lambda: d.inputbox("Name?", 10, 40, title="Box 12"),
    lambda: d.menu("Pick", 15, 40, 3, [("a", "Apple"), ("b", "Banana")], title="Box 13"),
]
for number, call in enumerate(calls, 1):
    print(number, repr(call()), flush=True)
