#!/usr/bin/env bash
# What the build cannot say about the program's includes. The libraries keep
# models and stores from widgets (a model library has no widget header on its
# include path), but every file may name any other from the repository's root,
# and Qt's own include folder lets <QtWidgets/...> through. So:
# - a feature includes another feature's header only where one of its windows
#   opens the other's window, and a window includes another window only where
#   it opens it (the board the job window and the login, the job window the
#   request window, the request window the product search), never back; a
#   secondary window includes its base (base/); any includes the time log's
#   store (timelog/), which the job and the board share; the start-up
#   (shell/) any;
# - no model or store names a widget header by its module folder;
# - the platform's data library includes nothing of its ui library, of the
#   features or of the vocabulary.
set -euo pipefail

root=${1:?usage: tst_include_graph.sh SOURCE_ROOT}
cd "$root"
features=(login board base job requests timelog)
windows=" board/ServiceBoard login/LoginDialog job/JobWindow requests/RequestWindow requests/ProductSearchWindow "
opens=" board/ServiceBoard>job/JobWindow board/ServiceBoard>login/LoginDialog job/JobWindow>requests/RequestWindow "
opens+="requests/RequestWindow>requests/ProductSearchWindow "

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
quoted_includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"; }
angled_includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$1"; }
sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) | sort; }

checked=0
while IFS= read -r file; do
  from=${file%.*}
  while IFS= read -r included; do
    checked=$((checked + 1))
    [[ -e $included ]] || continue
    to=${included%.*}
    if [[ $windows == *" $from "* && $windows == *" $to "* && $from != "$to" && $opens != *" $from>$to "* ]]; then
      fail "$file includes $included: the window does not open that window"
    elif [[ ${from%%/*} != "${to%%/*}" && ${to%%/*} != platform && ${to%%/*} != vocabulary && ${to%%/*} != timelog ]]; then
      if [[ ${to%%/*} == base && $windows == *" $from "* ]]; then
        continue
      fi
      [[ $opens == *" $from>$to "* ]] || fail "$file includes $included: a feature reaches another only through a window it opens"
    fi
  done < <(quoted_includes "$file")
  if [[ $file == *Model.* || $file == *Store.* ]]; then
    if angled_includes "$file" | grep -q '^QtWidgets/'; then
      fail "$file includes a widget header"
    fi
  fi
done < <(sources "${features[@]}")

while IFS= read -r file; do
  checked=$((checked + 1))
  if quoted_includes "$file" | grep -qv '^platform/data/'; then
    fail "$file includes $(quoted_includes "$file" | grep -v '^platform/data/' | head -1): the data library stands alone"
  fi
done < <(sources platform/data)

# A check that reads nothing proves nothing.
if ((checked == 0)); then
  fail "no include found under ${features[*]} platform/data"
fi
if ((failures > 0)); then
  exit 1
fi
echo "$checked includes checked"
