# shellcheck shell=bash
# What the lab's scripts share, sourced first by each (never run): the
# product's helpers (scripts/lib/common.sh), and the lab's own build folder,
# build-lab/ (or MECAVANT_BUILD_DIR), configured with MECAVANT_LAB=ON so that
# it holds the lab's programs and tests beside the product.
# shellcheck source-path=SCRIPTDIR source=../../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/common.sh"

BUILD_DIR=${MECAVANT_BUILD_DIR:-$ROOT/build-lab}
BUILD_OPTIONS=(-DMECAVANT_SANITIZE=OFF -DMECAVANT_LAB=ON)

# Installs what building the lab and running its programs and tests needs.
lab_ensure_packages() {
  ensure_packages "${MECAVANT_BUILD_PACKAGES[@]}" "${MECAVANT_SERVER_PACKAGES[@]}" "${MECAVANT_LAB_PACKAGES[@]}"
}
