#!/bin/sh
# SPDX-License-Identifier: MIT
# Asks debconf's dialog frontend five questions (string, password, boolean,
# select, multiselect) from a template of its own, in a private debconf
# database in a temporary directory, with $DIALOG first on PATH as whiptail;
# then prints what the database holds. compare.sh runs it with the real
# whiptail and with fieldedit-dialog.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$DIALOG" "$work/bin/whiptail"

cat >"$work/debconf.conf" <<CONF
Config: config
Templates: templates

Name: config
Driver: File
Filename: $work/config.dat

Name: templates
Driver: File
Filename: $work/templates.dat
CONF

cat >"$work/templates" <<'TEMPLATES'
Template: fieldedit-test/name
Type: string
Description: Your name?

Template: fieldedit-test/secret
Type: password
Description: A secret?

Template: fieldedit-test/agree
Type: boolean
Default: true
Description: Do you agree?

Template: fieldedit-test/colour
Type: select
Choices: red, green, blue
Default: red
Description: Which colour?

Template: fieldedit-test/fruits
Type: multiselect
Choices: apple, banana, cherry
Default: banana
Description: Which fruits?
TEMPLATES

cat >"$work/config" <<'CONFIG'
#!/bin/sh
set -e
. /usr/share/debconf/confmodule
db_x_loadtemplatefile "$TEMPLATES" fieldedit-test
for question in name secret agree colour fruits; do
  db_input critical fieldedit-test/$question || true
  db_go
done
CONFIG
chmod +x "$work/config"

export DEBCONF_SYSTEMRC="$work/debconf.conf" DEBIAN_FRONTEND=dialog TEMPLATES="$work/templates"
PATH="$work/bin:$PATH" debconf -o fieldedit-test "$work/config"
for question in name secret agree colour fruits; do
  printf '%s=%s\n' "$question" "$(debconf-communicate fieldedit-test <<GET | sed 's/^0 //'
GET fieldedit-test/$question
GET
)"
done
