# SPDX-License-Identifier: MIT
# Writes each ```cpp block of a guide as a C++ source: its leading #include
# and using lines at file scope, the rest as the body of a test when it makes
# its own MemoryConsole (it runs on its own), or else of a function that is
# compiled and linked only (it uses the program's `console` and `form`).
# #line puts the compiler's messages on the guide's own lines. Each source is
# listed in out/list as "running NAME" or "compiled NAME".
#   awk -v doc=docs/library.md -v out=DIR -f extract.awk docs/library.md
function Flush(   name, file, i, runs) {
  name = doc "_" start
  gsub(/[^A-Za-z0-9]/, "_", name)
  runs = 0
  for (i = 1; i <= n; i++)
    if (lines[i] ~ /^MemoryConsole [A-Za-z_]+;/) runs = 1
  file = out "/" name ".cpp"
  print "#include \"snippet_prelude.hpp\"" > file
  for (i = 1; i <= n && lines[i] ~ /^(#include|using namespace)/; i++)
    printf "#line %d \"%s\"\n%s\n", start + i - 1, doc, lines[i] > file
  if (runs)
    print "TEST(DocSnippet, " name ") {" > file
  else
    print "void Snippet_" name "([[maybe_unused]] Console& console, [[maybe_unused]] Form& form) {" > file
  printf "{\n#line %d \"%s\"\n", start + i - 1, doc > file
  for (; i <= n; i++) print lines[i] > file
  print "}}" > file
  close(file)
  print (runs ? "running " : "compiled ") name >> (out "/list")
}
/^```cpp$/ { inside = 1; start = NR + 1; n = 0; next }
inside && /^```$/ { inside = 0; Flush(); next }
inside { lines[++n] = $0 }
END { if (inside) { print doc ": a ```cpp block without its end" > "/dev/stderr"; exit 1 } }
