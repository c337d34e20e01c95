// SPDX-License-Identifier: MIT
#include "usage.hpp"

namespace fieldedit::dialog {

// Builds the two texts the program shows about itself, its usage and its version. Both functions
// only return a string, ending in a newline, and leave the printing to their caller. The usage is
// one fixed literal joined from adjacent pieces and drawn from no table of options, so a change to
// the options or exit statuses has to be repeated in it by hand.
std::string UsageText() {
  return "Usage: fieldedit-dialog [options] box-option text height width [box arguments]\n"
         "\n"
         "Boxes:\n"
         "  --msgbox text height width\n"
         "  --yesno text height width\n"
         "  --infobox text height width\n"
         "  --inputbox text height width [init]\n"
         "  --passwordbox text height width [init]\n"
         "  --menu text height width list-height [tag item] ...\n"
         "  --checklist text height width list-height [tag item status] ...\n"
         "  --radiolist text height width list-height [tag item status] ...\n"
         "  --gauge text height width [percent]\n"
         "  --form text height width form-height [label y x item y x flen ilen] ...\n"
         "  --passwordform text height width form-height [label y x item y x flen ilen] ...\n"
         "  --mixedform text height width form-height [label y x item y x flen ilen itype] ...\n"
         "\n"
         "Options:\n"
         "  --title text, --backtitle text, --clear, --defaultno, --default-item tag,\n"
         "  --yes-button text, --no-button text, --ok-button text, --cancel-button text\n"
         "  (or --yes-label ... --cancel-label), --nocancel, --nook, --extra-button,\n"
         "  --extra-label text, --help-button, --help-label text, --item-help, --fb,\n"
         "  --noitem, --notags, --and-widget (as dialog),\n"
         "  --separate-output, --output-fd fd, --stdout, --stderr, --scrolltext,\n"
         "  --topleft, --insecure, --cr-wrap, --no-collapse, --sleep seconds, --help,\n"
         "  --version, --print-version\n"
         "\n"
         "Beyond whiptail and dialog:\n"
         "  --json                      the result as one JSON object\n"
         "  --accessible                plain lines for screen readers (also ACCESSIBLE=1)\n"
         "  --theme pc|terminal         the PC's colours or the terminal's own\n"
         "  --field-check n rules msg   field n (from 1) takes only what the rules allow:\n"
         "                              required, digits, decimal, pattern:99/99/9999,\n"
         "                              range:MIN..MAX, regex:EXPRESSION (last); msg shows\n"
         "                              while the cursor stays in the field\n"
         "  --record file               record the session to file (asciicast v2)\n"
         "\n"
         "Height and width 0 fit the box to its text. Exit status: 0 OK or Yes, 1 Cancel\n"
         "or No, 2 Help, 3 Extra, 255 Esc or an error. See fieldedit-dialog(1).\n";
}

// The action counts before the flavour: PrintVersion gives the "Version: " form whatever the
// flavour, another action gives it only for Flavour::Dialog, and the rest get the program's own
// name in front. With a version of 1.2 the results are "Version: 1.2" and "fieldedit-dialog 1.2".
std::string VersionText(Action action, Flavour flavour) {
  // The macro has to expand to a string. Holding it in a std::string first lets + join the
  // literals to it, which two plain literals would not allow.
  const std::string version = FIELDEDIT_DIALOG_VERSION;
  if (action == Action::PrintVersion || flavour == Flavour::Dialog) return "Version: " + version + "\n";
  return "fieldedit-dialog " + version + "\n";
}

}  // namespace fieldedit::dialog
