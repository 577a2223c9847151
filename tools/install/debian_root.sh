#!/usr/bin/env bash
# Installs the game's .deb into a bare Debian 12 system made by debootstrap, and starts it
# there: `morvale --version` and a headless run of start.txt. Opt-in and slow (a few hundred
# MB from the package mirror), and it needs root. The root is kept for the next run.
#   usage: tools/install/debian_root.sh [DEB] [ROOT]
#   DEB defaults to the newest build/package/*.deb (scripts/package makes it), ROOT to
#   /var/tmp/morvale-debian12; MORVALE_DEBIAN_MIRROR overrides the mirror, which is
#   otherwise the first one this machine's apt sources name.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=${1:-$(ls -t "$here"/../../build/package/*.deb 2>/dev/null | head -n 1)}
root=${2:-/var/tmp/morvale-debian12}
[[ -f "$deb" ]] || { echo "debian_root: no .deb; run scripts/package first" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "debian_root: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -q --no-install-recommends debootstrap

mirror=${MORVALE_DEBIAN_MIRROR:-}
if [[ -z "$mirror" ]]; then
    mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
             awk '/^URIs:/ {print $2; exit}')
fi
[[ -n "$mirror" ]] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list)

if [[ ! -x "$root/usr/bin/apt-get" ]]; then
    echo "== debootstrap bookworm into $root"
    debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

# The chroot's own /proc and /dev, given back however the run ends.
cleanup() { umount "$root/proc" "$root/dev" 2>/dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"

cp "$deb" "$root/tmp/morvale.deb"
cp "$here/start.txt" "$root/tmp/start.txt"
echo "== apt-get install ./morvale.deb"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    sh -c 'apt-get update -q && apt-get install -y -q --no-install-recommends /tmp/morvale.deb'
echo "== dpkg -s morvale"
chroot "$root" dpkg-query -W -f='${Package} ${Version}\nDepends: ${Depends}\n' morvale
echo "== morvale --version"
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin morvale --version
echo "== morvale-cloud --version"
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin morvale-cloud --version
echo "== morvale --headless --script /tmp/start.txt (from /root, a fresh HOME)"
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root \
    sh -c 'rm -rf /root/.local /root/.cache /root/shot.png && cd /root &&
           morvale --headless --script /tmp/start.txt && echo "exit code $?" &&
           ls -l /root/shot.png'
