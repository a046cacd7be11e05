# Shared by ./play, ./check, .ci/run and tools/profile, which source it from the root of the checkout.

# install_missing_packages [PACKAGE...]: installs those of the packages named, or else of packages.txt, that the machine
# lacks.
install_missing_packages() {
    local wanted=("$@")
    # One package a word, as packages.txt lists them.
    ((${#wanted[@]})) || wanted=($(grep -v '^#' packages.txt))
    if ! command -v dpkg-query >/dev/null; then
        echo "This is not a Debian system: install the equivalents of ${*:-packages.txt} yourself." >&2
        return
    fi
    local package missing=()
    for package in "${wanted[@]}"; do
        dpkg-query -W -f '${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    local as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]: configures on first use, then builds whatever is out of date.
build() {
    local preset=$1
    shift
    [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset"
    cmake --build --preset "$preset" ${1:+--target "$@"}
}
