# Shared by the check-* scripts (sourced, not run): a fresh minimal
# Debian 12 root made with debootstrap, the file systems that programs and
# a browser need mounted into it, and commands run in it through chroot.
#
# The root comes from `debootstrap --variant=minbase bookworm` with the
# Debian mirror this machine's apt uses. A pristine copy is kept as a
# tarball ($HC_ROOT_CACHE, default /var/tmp/hitcounter-bookworm-minbase.tar)
# so that a second check starts from the same clean root without
# downloading it again; delete the tarball to make it anew.

[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mount, chroot)" >&2; exit 2; }
if ! command -v debootstrap >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap
fi
root_cache=${HC_ROOT_CACHE:-/var/tmp/hitcounter-bookworm-minbase.tar}
root_mounts=()

# The first Debian archive named in apt's sources (one-line or deb822).
debian_mirror() {
  local url
  url=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        2>/dev/null | grep -v '^\s*#' | grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n 1 | tr -d ' ')
  echo "${url:-http://deb.debian.org/debian}"
}

# make_root DIR: a clean minbase bookworm root in DIR (which must not exist).
make_root() {
  local dir=$1
  mkdir -p "$dir"
  if [ -f "$root_cache" ]; then
    tar -C "$dir" -xpf "$root_cache"
  else
    local mirror
    mirror=$(debian_mirror)
    echo "== debootstrap --variant=minbase bookworm from $mirror"
    debootstrap --variant=minbase bookworm "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
      { tail -n 30 "$dir.debootstrap.log"; return 1; }
    rm -f "$dir.debootstrap.log"
    tar -C "$dir" -cpf "$root_cache.part" . && mv "$root_cache.part" "$root_cache"
  fi
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  # Certificate authorities that this machine adds for its network (a proxy
  # that signs TLS connections has its own), so that npm in the root reaches
  # the registry as it does here; any machine on this network has them.
  local extra
  extra=$(find /usr/local/share/ca-certificates -name '*.crt' 2>/dev/null | sort)
  if [ -n "$extra" ]; then
    mkdir -p "$dir/etc/ssl"
    # shellcheck disable=SC2086
    cat $extra >"$dir/etc/ssl/local-ca.pem"
  fi
}

# mount_root DIR: /proc, /sys, /dev and a fresh /dev/shm inside DIR.
mount_root() {
  local dir=$1
  mount -t proc proc "$dir/proc" && root_mounts=("$dir/proc" "${root_mounts[@]}")
  mount -t sysfs sysfs "$dir/sys" && root_mounts=("$dir/sys" "${root_mounts[@]}")
  mount --bind /dev "$dir/dev" && root_mounts=("$dir/dev" "${root_mounts[@]}")
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$dir/dev/pts" &&
    root_mounts=("$dir/dev/pts" "${root_mounts[@]}")
  mount -t tmpfs -o mode=1777 shm "$dir/dev/shm" && root_mounts=("$dir/dev/shm" "${root_mounts[@]}")
}

# unmount_root: undoes mount_root, innermost first.
unmount_root() {
  local m
  for m in "${root_mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  root_mounts=()
}

# in_root DIR COMMAND...: runs a shell command line in DIR as a fresh
# machine's root would, with a clean environment.
in_root() {
  local dir=$1
  shift
  local ca=()
  [ -f "$dir/etc/ssl/local-ca.pem" ] && ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/local-ca.pem)
  chroot "$dir" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "${ca[@]}" /bin/bash -c "$*"
}

# clone_into DIR: a clean clone of this checkout's current commit at DIR/src.
clone_into() {
  local dir=$1 commit
  commit=$(git rev-parse HEAD)
  git clone -q --no-hardlinks "$(git rev-parse --show-toplevel)" "$dir/src"
  git -C "$dir/src" checkout -q --detach "$commit"
  echo "== clean clone of $commit in $dir/src"
}
