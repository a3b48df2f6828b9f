#!/usr/bin/env bash
# Checks what tools/release.sh puts into dist/: every file there, named with the version, and
# nothing else; the checksums verify; the source archive and the Debian package carry that
# version, the package its .buildinfo; the page and the program each carry the guide and the
# worksheet; the lesson's material and the SCORM package carry the guide
# with everything it links, the material the worksheet and the page with its app files; the SCORM
# package's manifest is valid against SCORM 1.2's schemas, which it carries, and names every file;
# and in Chromium, framed by a small platform page offering the SCORM 1.2 API, its SCO begins, is
# completed only once the learner has seen a reflection come back at both ends, and finishes,
# asking for no file the package lacks (tests/web/scorm_test.mjs).
#
#   tools/test-release.sh [DIST]   DIST: release.sh's output (default: made now into dist/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=${1:-}
if [[ -z $dist ]]; then
  dist=$root/dist
  SEILWELLE_DIST=$dist "$root/tools/release.sh" >/dev/null
fi
debian_version=$(cd "$root" && dpkg-parsechangelog -SVersion)
version=${debian_version%-*}

passed=0
failed=0
pass() { echo "ok    $1"; passed=$((passed + 1)); }
fail() { echo "FAIL  $1${2:+: $2}"; failed=$((failed + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- the files and their checksums

page=seilwelle-$version.html
materials=seilwelle-$version-unterrichtsmaterial.zip
scorm=seilwelle-$version-scorm.zip
sources=seilwelle-$version.tar.gz
expected=("$page" "seilwelle-$version.exe" "$materials" "$scorm" "$sources" "SHA256SUMS")
present=$(cd "$dist" && ls | grep -v '^seilwelle_.*\.\(deb\|buildinfo\)$' | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "${expected[@]}" | sort | tr '\n' ' ')
[[ $present == "$wanted" ]] &&
  pass "dist/ holds the page, the program, the lesson's material, the SCORM package, the sources and SHA256SUMS" ||
  fail "dist/ holds other files" "$present"
debs=("$dist"/seilwelle_"$debian_version"_*.deb)
[[ ${#debs[@]} -eq 1 && -s ${debs[0]} ]] && pass "and the Debian package $(basename "${debs[0]}")" ||
  fail "no one Debian package seilwelle_${debian_version}_ARCH.deb"
buildinfo=${debs[0]%.deb}.buildinfo
deb_sum=$(sha256sum <"${debs[0]}" | cut -d ' ' -f 1)
[[ -f $buildinfo ]] && grep -q "^Source: seilwelle$" "$buildinfo" &&
  grep -qx " $deb_sum [0-9]* $(basename "${debs[0]}")" "$buildinfo" &&
  grep -q '^Installed-Build-Depends:' "$buildinfo" &&
  pass "with the .buildinfo of its build, which names that package's bytes and what it was built with" ||
  fail "no .buildinfo naming the package's bytes" "$(basename "$buildinfo")"
summed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort | tr '\n' ' ')
all=$(cd "$dist" && ls | grep -v '^SHA256SUMS$' | sort | tr '\n' ' ')
[[ $summed == "$all" ]] && pass "SHA256SUMS covers every other file" || fail "SHA256SUMS covers" "$summed"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass "the checksums verify" || fail "a checksum does not verify"

# ---- what each carries

[[ $(dpkg-deb -f "${debs[0]}" Version) == "$debian_version" ]] && pass "the package is version $debian_version" ||
  fail "the package's version" "$(dpkg-deb -f "${debs[0]}" Version)"
tar -xzf "$dist/$sources" -C "$scratch"
[[ $(cd "$scratch/seilwelle-$version" && dpkg-parsechangelog -SVersion) == "$debian_version" &&
  -f $scratch/seilwelle-$version/CMakeLists.txt ]] &&
  pass "the sources unpack into seilwelle-$version/ with debian/ and the build" || fail "the source archive's contents"
[[ $(head -c 2 "$dist/seilwelle-$version.exe") == MZ ]] && pass "the program is a Windows executable" ||
  fail "the program is no Windows executable"
grep -q '<html lang="de" data-beside="">' "$dist/$page" &&
  pass "the page alone asks for nothing beside it: no guide to link, no app files" ||
  fail "the page alone says something lies beside it"
# Any one file has the lesson: the page and the program each carry the guide and the worksheet.
worksheet=$root/docs/arbeitsblatt/reflexion-am-festen-und-losen-ende.pdf
python3 - "$dist/$page" "$worksheet" <<'PY' &&
import base64, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
pdf = re.search(r'<script type="application/pdf"[^>]*>([^<]*)</script>', page)
sys.exit(0 if 'id="guide-title"' in page and pdf and base64.b64decode(pdf.group(1)) == open(sys.argv[2], "rb").read() else 1)
PY
  pass "the page alone carries the guide and the worksheet's PDF" || fail "the page alone carries no guide or worksheet"
exe_resources=$(x86_64-w64-mingw32-objdump -p "$dist/seilwelle-$version.exe" | awk '/^[0-9a-f]+   Entry: ID:/ { print $4 }' | tr '\n' ' ')
[[ $exe_resources == *0x00000a* ]] && pass "the program carries the guide and the worksheet (seilwelle.exe --anleitung)" ||
  fail "the program carries no guide" "resource types $exe_resources"

# ---- the zips: the lesson's material and the SCORM package

# Checks one zip; its contents are unpacked into OUT. Every file the guide's page links or shows is
# in the zip beside it, and the page is the release's page, told what lies beside it.
check_zip() {
  python3 - "$@" "$root/tools" <<'PYTHON'
import html.parser, os, posixpath, sys, zipfile
import xml.etree.ElementTree as tree
kind, archive, page, out, version, tools = sys.argv[1:]
sys.path.insert(0, tools)
import release_files
def need(condition, what):
    if not condition:
        sys.exit("%s: %s" % (os.path.basename(archive), what))
class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = set()
    def handle_starttag(self, tag, attributes):
        for name, value in attributes:
            if name in ("href", "src") and value and "://" not in value and not value.startswith(("#", "data:", "mailto:")):
                self.links.add(value.split("#")[0])
def guide_complete(names, folder):
    links = Links()
    links.feed(package.read(folder + "anleitung.html").decode("utf-8"))
    missing = sorted(link for link in links.links if link and posixpath.normpath(folder + link) not in names)
    need(not missing, "the guide's page links what is not beside it: %s" % missing)
    need(any(name.startswith(folder + "bilder/") for name in names), "the guide's pictures are missing")
release_page = open(page, "rb").read()
with zipfile.ZipFile(archive) as package:
    names = package.namelist()
    need(len(names) == len(set(names)), "holds a name twice")
    if kind == "materials":
        top = "seilwelle-%s-unterrichtsmaterial/" % version
        need(all(name.startswith(top) for name in names), "not all in one folder %s" % top)
        for name in ["seilwelle.html", "anleitung.html", "arbeitsblatt/reflexion-am-festen-und-losen-ende.pdf",
                     "arbeitsblatt/reflexion-am-festen-und-losen-ende.docx", "seilwelle.webmanifest",
                     "seilwelle-192.png", "seilwelle-512.png", "seilwelle-sw.js"]:
            need(top + name in names, "holds no %s" % name)
        need(package.read(top + "seilwelle.html") == release_files.page_beside(release_page, ["guide", "app"]),
             "its page is not the release's page with the guide and the app files beside it")
        need(package.read(top + "arbeitsblatt/reflexion-am-festen-und-losen-ende.docx")[:2] == b"PK" and
             package.read(top + "arbeitsblatt/reflexion-am-festen-und-losen-ende.pdf")[:5] == b"%PDF-",
             "the worksheet is no DOCX and PDF")
        guide_complete(names, top)
    else:
        need(names[0] == "imsmanifest.xml", "the manifest does not come first")
        need(package.read("seilwelle.html") == release_files.page_beside(release_page, ["guide"]),
             "its page is not the release's page with the guide beside it")
        guide_complete(names, "")
        cp = "{http://www.imsproject.org/xsd/imscp_rootv1p1p2}"
        adlcp = "{http://www.adlnet.org/xsd/adlcp_rootv1p2}"
        manifest = tree.fromstring(package.read("imsmanifest.xml"))  # raises on a manifest not well-formed
        need(manifest.tag == cp + "manifest", "the root is no IMS content package manifest")
        need(manifest.findtext(cp + "metadata/" + cp + "schema") == "ADL SCORM" and
             manifest.findtext(cp + "metadata/" + cp + "schemaversion") == "1.2", "not marked SCORM 1.2")
        organizations = manifest.find(cp + "organizations")
        default = [o for o in organizations.findall(cp + "organization") if o.get("identifier") == organizations.get("default")]
        need(len(default) == 1, "the default organization is missing")
        items = default[0].findall(cp + "item")
        need(len(items) == 1, "the organization has %d items, not one" % len(items))
        resources = {r.get("identifier"): r for r in manifest.iter(cp + "resource")}
        sco = resources.get(items[0].get("identifierref"))
        need(sco is not None and sco.get(adlcp + "scormtype") == "sco", "the item names no SCO")
        need(sco.get("href") == "seilwelle.html" and sco.find(cp + "file").get("href") == "seilwelle.html",
             "the SCO is not the page")
        listed = {f.get("href") for f in manifest.iter(cp + "file")}
        schemas = {"imscp_rootv1p1p2.xsd", "adlcp_rootv1p2.xsd", "imsmd_rootv1p2p1.xsd", "ims_xml.xsd"}
        need(schemas <= set(names), "lacks SCORM 1.2's schema files: %s" % sorted(schemas - set(names)))
        need(listed == set(names) - schemas - {"imsmanifest.xml"},
             "the manifest's files are not the package's: %s" % sorted(listed ^ (set(names) - schemas - {"imsmanifest.xml"})))
    package.extractall(out)
PYTHON
}
check_zip materials "$dist/$materials" "$dist/$page" "$scratch/materials" "$version" &&
  pass "the lesson's material: the guide with its pictures, the worksheet as PDF and DOCX, the page linking the guide, its app files" ||
  fail "the lesson's material"
package=$scratch/scorm
if check_zip scorm "$dist/$scorm" "$dist/$page" "$package" "$version"; then
  pass "the SCORM package: a SCORM 1.2 manifest naming every file, one item whose SCO is the page, the guide, the schemas"
else
  fail "the SCORM package"
fi
# The manifest against SCORM 1.2's own schemas, as the package carries them; libxml2 finds fault
# with how the standard's ims_xml.xsd declares its namespace, which is no fault of the manifest.
cat >"$package/.all-schemas.xsd" <<'XSD'
<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <xsd:import namespace="http://www.imsproject.org/xsd/imscp_rootv1p1p2" schemaLocation="imscp_rootv1p1p2.xsd"/>
  <xsd:import namespace="http://www.adlnet.org/xsd/adlcp_rootv1p2" schemaLocation="adlcp_rootv1p2.xsd"/>
  <xsd:import namespace="http://www.imsglobal.org/xsd/imsmd_rootv1p2p1" schemaLocation="imsmd_rootv1p2p1.xsd"/>
</xsd:schema>
XSD
if ! command -v xmllint >/dev/null; then
  fail "the manifest against SCORM 1.2's schemas" "xmllint is not installed (Debian package libxml2-utils)"
elif (cd "$package" && xmllint --noout --schema .all-schemas.xsd imsmanifest.xml) >"$scratch/xmllint" 2>&1; then
  pass "the manifest is valid against SCORM 1.2's schemas in the package (xmllint --schema)"
else
  fail "the manifest against SCORM 1.2's schemas" "$(grep -v 'ims_xml.xsd\|^filename=\|^ *\^' "$scratch/xmllint" | head -n 3)"
fi
rm -f "$package/.all-schemas.xsd"
source "$root/tests/support/playwright.sh"
install_playwright "$root/tests/web"
cd "$root/tests/web"
echo "== the SCO on a learning platform, in Chromium"
if SEILWELLE_SCORM_PACKAGE=$package timeout 300 node --test --test-reporter=tap scorm_test.mjs; then
  pass "the SCO begins, completes when it should and finishes on the platform, and runs alone"
else
  fail "the SCO on the platform"
fi

echo "release: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
