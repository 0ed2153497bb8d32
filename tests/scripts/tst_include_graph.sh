#!/usr/bin/env bash
# The program's include graph, read from its sources (the folders below; the
# tests, tools and the lab drive the windows from outside and may include
# any of them):
# - only the board's own files and the start-up (shell/) include board/;
# - a window includes another window only where it opens it (the board the
#   job window and the login, the job window the request window, the request
#   window the product search), never back; every secondary window includes
#   its base;
# - a feature's models and stores (*Model.*, *Store.*) reach no widget: no
#   Qt Widgets header and no window header, directly or through the headers
#   they include, so that they build and run without a screen.
set -euo pipefail

root=${1:?usage: tst_include_graph.sh SOURCE_ROOT}
cd "$root"
folders=(shell login board base job requests platform)
features=(shell login board base job requests)

# Qt's widget headers, by the names a source includes them with.
qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
widget_headers=$qt_headers/QtWidgets
if [[ ! -d $widget_headers ]]; then
  echo "FAIL: Qt's widget headers not found (qtpaths6 --query QT_INSTALL_HEADERS gave '$qt_headers')"
  exit 1
fi

# The unit of a source file: its path without the extension.
unit() { printf '%s\n' "${1%.*}"; }

# A window's unit, or nothing for a file that belongs to no window.
window_of() {
  case $1 in
    board/ServiceBoard) echo board ;;
    login/LoginDialog) echo login ;;
    base/SecondaryWindow) echo base ;;
    job/JobWindow) echo job ;;
    requests/RequestWindow) echo request ;;
    requests/ProductSearchWindow) echo search ;;
  esac
}

allowed=" board>job board>login job>request request>search job>base request>base search>base "

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The project file an include names (platform headers are included relative
# to platform/), or nothing for one from outside the project.
project_file() {
  if [[ -e $1 ]]; then
    echo "$1"
  elif [[ -e platform/$1 ]]; then
    echo "platform/$1"
  fi
}

quoted_includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"; }
angled_includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$1"; }

# What a file reaches through its includes that a model or store must not:
# the first widget header or window header found, depth first, with the path
# to it ("a.h > b.h > <QWidget>"); nothing when it reaches neither. Each
# file's answer is kept; a file met again while its answer is being sought
# (an include cycle) adds nothing.
declare -A widget_path
find_widget() {
  local file=$1
  if [[ -v widget_path[$file] ]]; then
    printf '%s' "${widget_path[$file]}"
    return
  fi
  widget_path[$file]=
  local found= included target below
  while IFS= read -r included; do
    if [[ $included == QtWidgets/* || -e $widget_headers/$included ]]; then
      found="<$included>"
      break
    fi
  done < <(angled_includes "$file")
  if [[ -z $found ]]; then
    while IFS= read -r included; do
      target=$(project_file "$included")
      [[ -n $target ]] || continue
      if [[ -n $(window_of "$(unit "$target")") ]]; then
        found=$target
        break
      fi
      below=$(find_widget "$target")
      if [[ -n $below ]]; then
        found="$target > $below"
        break
      fi
    done < <(quoted_includes "$file")
  fi
  widget_path[$file]=$found
  printf '%s' "$found"
}

checked=0
while IFS= read -r file; do
  from=$(unit "$file")
  while IFS= read -r included; do
    checked=$((checked + 1))
    included=$(project_file "$included")
    [[ -n $included ]] || continue
    to=$(unit "$included")
    if [[ $to == board/* && $from != board/* && $from != shell/* ]]; then
      fail "$file includes $included: only the board's own files and the start-up include board/"
    fi
    a=$(window_of "$from")
    b=$(window_of "$to")
    if [[ -n $a && -n $b && $a != "$b" && $allowed != *" $a>$b "* ]]; then
      fail "$file includes $included: the $a window does not open the $b window"
    fi
  done < <(quoted_includes "$file")
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

models=0
while IFS= read -r file; do
  models=$((models + 1))
  # Filled in this shell, not in a command substitution's, so that the
  # answers found for one model are kept for the next.
  find_widget "$file" >/dev/null
  reached=${widget_path[$file]}
  if [[ -n $reached ]]; then
    fail "$file reaches a widget: $file > $reached"
  fi
done < <(find "${features[@]}" -type f \( -name '*Model.h' -o -name '*Model.cpp' -o -name '*Store.h' \
  -o -name '*Store.cpp' \) | sort)

# A check that reads nothing proves nothing.
if ((checked == 0)); then
  fail "no include found under ${folders[*]}"
fi
if ((models == 0)); then
  fail "no model or store found under ${features[*]}"
fi
if ((failures > 0)); then
  exit 1
fi
echo "$checked includes checked, $models models and stores reach no widget"
