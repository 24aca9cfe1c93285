#!/usr/bin/env bash
# Builds libcurl once for the MinGW tree: static, Schannel for TLS, SMTP
# (HTTP stays: 7.88 does not build without it), nothing else it can drop.
# From Debian's source package with Debian's patches, into
#   ${XDG_CACHE_HOME:-$HOME/.cache}/quorvel/curl-<Debian version>-mingw/
# with include/, lib/libcurl.a and curl's COPYING. A folder there is whole or
# absent: the build goes to a temporary folder and is moved in at the end.
# Run by scripts/setup after the deb-src entry is in place.
set -euo pipefail

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel"
version=$(apt-cache showsrc curl 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
[ -n "$version" ] || { echo "setup: no source package for curl (deb-src missing?)" >&2; exit 1; }
target="$cache_root/curl-$version-mingw"
[ -f "$target/lib/libcurl.a" ] && exit 0

echo "setup: building libcurl $version for MinGW (once)"
mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/.curl-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# Unpacks and applies Debian's patches; the download needs no privileges.
apt-get source -qq "curl=$version" >/dev/null 2>&1 || apt-get source "curl=$version" >/dev/null
src=$(find . -maxdepth 1 -type d -name 'curl-*' | head -1)
cd "$src"
# The last two patches in Debian's series make the GnuTLS and NSS flavours;
# the plain flavour is built without them.
patch -R -s -p1 <debian/patches/99_nss.patch
patch -R -s -p1 <debian/patches/90_gnutls.patch
# configure as shipped in curl's tarball: Debian's changes to configure.ac
# touch LDAP and GSS-API only, both off here, so no autoreconf is needed.
./configure -q --host=x86_64-w64-mingw32 \
  CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
  CFLAGS="-O2" CPPFLAGS="-DCURL_PATCHSTAMP=\\\"$version\\\"" \
  --prefix="$work/out" --disable-shared --enable-static \
  --with-schannel --without-openssl --without-gnutls --without-nss --without-wolfssl \
  --without-mbedtls --without-bearssl --without-rustls \
  --without-zlib --without-brotli --without-zstd --without-libssh2 --without-libssh \
  --without-nghttp2 --without-ngtcp2 --without-nghttp3 --without-libidn2 --without-libpsl \
  --without-librtmp --without-libgsasl --without-gssapi --without-ca-bundle --without-ca-path \
  --disable-ldap --disable-ldaps --disable-rtsp --disable-dict --disable-telnet --disable-tftp \
  --disable-pop3 --disable-imap --disable-gopher --disable-mqtt --disable-file --disable-ftp \
  --disable-smb --disable-ntlm-wb --disable-cookies --disable-alt-svc --disable-hsts \
  --disable-manual --disable-verbose --disable-netrc --disable-progress-meter \
  --disable-dependency-tracking >/dev/null
make -s -C lib -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
make -s -C lib install >/dev/null
make -s -C include install >/dev/null
cp COPYING "$work/out/COPYING"
rm -rf "$work/out/lib/pkgconfig" "$work/out/lib/libcurl.la"
rm -rf "$target"
mv "$work/out" "$target"
echo "setup: libcurl in $target"
