#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need; does nothing
# when they are all present already.
set -euo pipefail
PACCHETTI=(
  build-essential cmake ninja-build ccache lld pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libqt6svg6
  qt6-charts-dev libqt6serialport6-dev libgl-dev libxkbcommon-dev
  libsqlite3-dev libpq-dev libssl-dev libzip-dev zlib1g-dev libqpdf-dev qpdf libxml2-dev libxslt1-dev libxlsxwriter-dev unixodbc-dev unixodbc libsqliteodbc odbc-postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql postgresql-contrib sqlite3
  fonts-liberation fonts-dejavu-core adwaita-icon-theme
  poppler-utils xvfb xauth xdg-utils openssl alsa-utils python3-aiosmtpd
)
mancanti=()
for p in "${PACCHETTI[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${mancanti[@]}"
fi
