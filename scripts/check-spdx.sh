#!/usr/bin/env bash
# Every source file of the project names its licence on one of its first
# three lines: "SPDX-License-Identifier: MIT".
#   check-spdx.sh [TREE]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
missing=0
while IFS= read -r file; do
  [[ -f $file ]] || continue
  if ! head -n 3 "$file" | grep -q "SPDX-License-Identifier: MIT"; then
    echo "$file: no SPDX-License-Identifier line" >&2
    missing=1
  fi
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.hpp' '*.sh' '*.cmake' '*.in' \
  '*CMakeLists.txt' '*.1' '*.py' '*.js' '*.html' '*.css' '.ci/run' '.clang-format' '.clang-tidy')
[[ $missing -eq 0 ]] && echo "spdx: ok"
exit $missing
