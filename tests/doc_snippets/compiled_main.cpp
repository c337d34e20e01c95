// SPDX-License-Identifier: MIT
// The snippets that use the program's console are linked, not run: each is a
// fragment of a program that has its own screen and keys.
int main() { return 0; }
