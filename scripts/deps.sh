# Shared by scripts/test and scripts/run: install the Debian packages the build needs,
# skipping apt-get entirely when all of them are present.
# libmosquitto-dev and pkgconf build the MQTT feed; mosquitto, mosquitto-clients and openssl
# serve its tests (a broker of their own, the real subscriber, a TLS certificate).
PELORIX_PACKAGES=(build-essential cmake pkgconf libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-serialport-dev libqcustomplot-dev libxkbcommon-dev libmosquitto-dev
    mosquitto mosquitto-clients openssl
    dpkg-dev desktop-file-utils)

pelorix_install_deps() {
    local missing=() p
    for p in "${PELORIX_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
