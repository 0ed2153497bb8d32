#!/usr/bin/env bash
# The program's include graph, read from its sources (the folders below; the
# tests, tools and benchmark drive the windows from outside and may include
# any of them):
# - only the board's own files and the start-up (shell/) include board/;
# - a window includes another window only where it opens it (the board the
#   job window and the login, the job window the request window, the request
#   window the product search), never back; every secondary window includes
#   its base, and the job window's parts their window.
set -euo pipefail

root=${1:?usage: tst_include_graph.sh SOURCE_ROOT}
cd "$root"
folders=(shell login board base job requests platform)

# The unit of a source file: its path without the extension.
unit() { printf '%s\n' "${1%.*}"; }

# A window's unit, or nothing for a file that belongs to no window.
window_of() {
  case $1 in
    board/UPrincipal) echo board ;;
    login/frmLogin) echo login ;;
    base/UModelo) echo base ;;
    job/UMenu | job/UMenuConserto | job/UMenuImpressao) echo job ;;
    requests/USolicitacao) echo request ;;
    requests/UProcProd) echo search ;;
  esac
}

allowed=" board>job board>login job>request request>search job>base request>base search>base "

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

checked=0
while IFS= read -r file; do
  from=$(unit "$file")
  while IFS= read -r included; do
    checked=$((checked + 1))
    # Platform headers are included relative to platform/.
    [[ -e $included ]] || included=platform/$included
    [[ -e $included ]] || continue
    to=$(unit "$included")
    if [[ $to == board/* && $from != board/* && $from != shell/* ]]; then
      fail "$file includes $included: only the board's own files and the start-up include board/"
    fi
    a=$(window_of "$from")
    b=$(window_of "$to")
    if [[ -n $a && -n $b && $a != "$b" && $allowed != *" $a>$b "* ]]; then
      fail "$file includes $included: the $a window does not open the $b window"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# A check that reads nothing proves nothing.
if ((checked == 0)); then
  fail "no include found under ${folders[*]}"
fi
if ((failures > 0)); then
  exit 1
fi
echo "$checked includes checked"
