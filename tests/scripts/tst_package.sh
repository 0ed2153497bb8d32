#!/usr/bin/env bash
# The Debian package, made with CPack from the build in BUILD_DIR the way
# scripts/package makes it from its own: it holds the program and its data and
# nothing else (no test, tool or benchmark), its version is the project's, its
# control files declare the dependencies, the conffiles and the postinst, and
# lintian finds no error in it.
#
# Then it is installed into a throw-away copy of this system, installed again
# over itself with both conffiles changed by the administrator, removed and
# purged: a private mount namespace in which an overlay of the root file
# system, its changes held in memory, is the root of a chroot. Whatever dpkg
# and the postinst change there (the group mecavant included) is gone when the
# namespace ends. That needs root and mount namespaces: without them, that part
# is skipped (exit 77) once the rest has passed.
#
# usage: tst_package.sh BUILD_DIR PROJECT_VERSION
# shellcheck disable=SC2317 # the checks are run through check()
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# What the package installs: the program and its data, nothing else.
expected_files() {
  local side
  printf '%s\n' /etc/mecavant/mecavant.conf /etc/mecavant/sys.txt /usr/bin/mecavant \
    /usr/share/applications/mecavant.desktop /usr/share/doc/mecavant/README.md \
    /usr/share/doc/mecavant/changelog.Debian.gz /usr/share/doc/mecavant/copyright \
    /usr/share/lintian/overrides/mecavant /usr/share/man/man1/mecavant.1.gz /usr/share/mecavant/bay-grants.sql
  for side in 16 24 32 48 64 128 256; do
    echo "/usr/share/icons/hicolor/${side}x${side}/apps/mecavant.png"
  done
  for doc in development.md operations.md performance.md board.png job.png login.png pause.png paused.png request.png \
    search.png; do
    echo "/usr/share/doc/mecavant/docs/$doc"
  done
}

# --- inside the throw-away system (a mount namespace of its own) ---

in_root() { chroot "$root" "$@"; }
owner_mode() { [[ $(in_root stat -c "%U:%G %a" "$1") == "$2" ]]; }
# shellcheck disable=SC2016 # ${Status} is dpkg-query's field, not ours
installed() { [[ $(in_root dpkg-query -W -f='${Status}' mecavant 2>/dev/null) == "$1" ]]; }

# A system group: its id lies below the range of people's accounts.
system_group() {
  local gid
  gid=$(in_root getent group mecavant | cut -d: -f3)
  [[ -n $gid ]] && ((gid < 1000))
}

# The program reads /etc/mecavant/sys.txt when none lies beside it.
# (grep reads to the end: with -q it would leave strings writing into a closed
# pipe, and pipefail would count that as not found.)
program_falls_back_to_etc() {
  [[ ! -e $root/usr/bin/sys.txt ]] && strings -el "$root/usr/bin/mecavant" | grep -F /etc/mecavant/sys.txt >/dev/null
}

libraries_found() { ! in_root ldd /usr/bin/mecavant | grep -q 'not found'; }

# Each icon has the size in pixels that its folder names.
icons_sized() {
  local png side
  while IFS= read -r png; do
    side=${png#/usr/share/icons/hicolor/}
    side=${side%%x*}
    file "$root$png" | grep -q "PNG image data, $side x $side," || return 1
  done < <(expected_files | grep '^/usr/share/icons/.*\.png$')
}

none_left() {
  local path left=()
  while IFS= read -r path; do
    [[ -e $root$path ]] && left+=("$path")
  done < <(expected_files)
  [[ ! -e $root/etc/mecavant ]] || left+=(/etc/mecavant)
  ((${#left[@]} == 0)) || {
    echo "  left: ${left[*]}"
    return 1
  }
}

throwaway_system() {
  local deb=$1 sys=$2/system
  root=$sys/root
  mkdir -p "$sys"
  if ! mount -t tmpfs mecavant-test "$sys" || ! mkdir "$sys/upper" "$sys/work" "$root" ||
    ! mount -t overlay mecavant-test -o "lowerdir=/,upperdir=$sys/upper,workdir=$sys/work" "$root"; then
    echo "skipped: no overlay of the root file system in a mount namespace here"
    exit 77
  fi
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  cp "$deb" "$root/tmp/mecavant.deb"

  check "dpkg installs the package" in_root dpkg -i /tmp/mecavant.deb
  check "it is installed" installed "install ok installed"
  check "postinst made the system group mecavant" system_group
  check "mecavant.conf is root:mecavant 0640" owner_mode /etc/mecavant/mecavant.conf "root:mecavant 640"
  check "sys.txt names localhost" grep -qx localhost "$root/etc/mecavant/sys.txt"
  check "the program finds /etc/mecavant/sys.txt" program_falls_back_to_etc
  check "the program's libraries are all found" libraries_found
  check "the desktop entry is valid" in_root desktop-file-validate /usr/share/applications/mecavant.desktop
  check "the icons have the sizes of their folders" icons_sized

  # The administrator's own server, settings and ownership (a statoverride).
  echo db.example.com >"$root/etc/mecavant/sys.txt"
  echo "port=3307" >>"$root/etc/mecavant/mecavant.conf"
  in_root dpkg-statoverride --add root root 0600 /etc/mecavant/mecavant.conf
  in_root chmod 0600 /etc/mecavant/mecavant.conf
  in_root chown root:root /etc/mecavant/mecavant.conf
  check "dpkg installs the package over itself" in_root dpkg -i /tmp/mecavant.deb
  check "the changed sys.txt is kept" grep -qx db.example.com "$root/etc/mecavant/sys.txt"
  check "the changed mecavant.conf is kept" grep -qx "port=3307" "$root/etc/mecavant/mecavant.conf"
  check "postinst leaves an overridden mecavant.conf alone" owner_mode /etc/mecavant/mecavant.conf "root:root 600"

  check "dpkg removes the package" in_root dpkg -r mecavant
  check "removing keeps the conffiles" installed "deinstall ok config-files"
  check "removing takes the program away" test ! -e "$root/usr/bin/mecavant"
  check "dpkg purges the package" in_root dpkg -P mecavant
  check "purging leaves none of its files" none_left
  ((failures == 0)) || exit 1
}

if [[ ${1-} == --throwaway-system ]]; then
  throwaway_system "$2" "$3"
  exit 0
fi

# --- the package itself ---

BUILD_DIR=${1:?usage: tst_package.sh BUILD_DIR PROJECT_VERSION}
version=${2:?usage: tst_package.sh BUILD_DIR PROJECT_VERSION}
work=$(mktemp -d "$BUILD_DIR/package-test.XXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

deb=$(make_package "$work")
control=$work/control
dpkg-deb -e "$deb" "$control"
field() { dpkg-deb -f "$deb" "$1"; }

files_only_ours() { diff <(expected_files | sort) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort); }
listed_as() { dpkg-deb -c "$deb" | awk -v path="./$1" '$6 == path { print $1, $2 }' | grep -qxF -- "$2"; }
all_roots() { ! dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -qvx root/root; }
named_by_version() { [[ ${deb##*/} == "mecavant_$(field Version)_$(field Architecture).deb" ]]; }
depends_on() {
  local depends
  depends=$(field Depends)
  [[ ", $depends," == *", $1"[\ ,]* ]]
}
conffiles_listed() { diff <(printf '%s\n' /etc/mecavant/sys.txt /etc/mecavant/mecavant.conf) "$control/conffiles"; }

check "the package holds the program and its data, nothing else" files_only_ours
check "its files belong to root" all_roots
check "the program is executable" listed_as usr/bin/mecavant "-rwxr-xr-x root/root"
check "mecavant.conf is not for everybody to read" listed_as etc/mecavant/mecavant.conf "-rw-r----- root/root"
check "its version is the project's, release $version-1" [ "$(field Version)" = "$version-1" ]
check "its file is named by package, version and architecture" named_by_version
for dependency in adduser libmariadb3 fonts-dejavu-core libqt6widgets6 libc6; do
  check "it depends on $dependency" depends_on "$dependency"
done
check "the database client is recommended, not a dependency" \
  bash -c '! [[ ", $0," == *", mariadb-client"* ]] && [[ $1 == "mariadb-client | default-mysql-client" ]]' \
  "$(field Depends)" "$(field Recommends)"
check "both files in /etc/mecavant are conffiles" conffiles_listed
check "postinst is an executable shell script" test -x "$control/postinst"
check "postinst parses" sh -n "$control/postinst"
check "lintian finds no error" lint_package "$deb"

if (($(id -u) != 0)) || ! unshare --mount true 2>/dev/null; then
  ((failures == 0)) || exit 1
  echo "skipped: installing into a throw-away system needs root and a mount namespace"
  exit 77
fi
status=0
unshare --mount --propagation private bash "${BASH_SOURCE[0]}" --throwaway-system "$deb" "$work" || status=$?
((failures == 0)) || exit 1
exit "$status"
