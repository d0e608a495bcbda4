#!/usr/bin/env bash
# Renders the same caption documents with two builds of veltrinox-caption and compares every frame
# of every effect, byte for byte (a PNG of the same pixels is the same file), and the output of
# inspect (every document read) and convert (Stagetext messages) between the two: what an
# optimisation or a change of the caption records must leave as it was.
# Usage: bench/frame_compare.sh OLD_TOOL NEW_TOOL [WORK_DIR]
#   The sets: every entry effect and the special texts, plain, formatted and picture captions, size
#   words, percentages and points, justifications, colours (words, "$" forms, table names), brightness
#   words and percentages, speeds, words the display does not know, captions that take what they leave
#   out from the one before, the venue captions of bench/fade_load.sh, and Stagetext captions as
#   convert writes them; each set under a few display options.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
HOME=$(mktemp -d)
export HOME

python3 - "$work/docs" <<'EOF'
import base64, os, struct, sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
            .replace("\r", "&#13;").replace("\n", "&#10;"))

def attrs(pairs):
    return "".join(f' {name}="{value}"' for name, value in pairs if value is not None)

def doc(text, effect=None, speed=None, size=None, colour=None, back=None, just=None, vert=None,
        bright=None, overall=None, font=None, comment=None, language="English", raw_text=None, cue="1",
        extra_effects=None):
    stream = raw_text if raw_text is not None else esc(text)
    captions = f' Stream0="{stream}" StrName0="English"'
    fonts = attrs([("Size", size), ("Name", font), ("Colour", colour), ("BackColour", back)])
    effects = attrs([("InEffect", effect), ("Speed", speed), ("Justification", just),
                     ("VerticalJustification", vert), ("Brightness", bright), ("OverallBrightness", overall)])
    if extra_effects:
        effects += " " + extra_effects
    body = f'<Captions{captions}/>'
    if language is not None:
        body += f'<Language Name="{language}"/>'
    if fonts:
        body += f"<Font{fonts}/>"
    if effects:
        body += f"<Effects{effects}/>"
    if comment is not None:
        body += f'<Comment Text="{comment}"/>'
    return f'<Surtitles><Cue Cue="{cue}" Act="Act 1">{body}</Cue></Surtitles>'

def bmp(width, height, seed):
    row = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            line += bytes(((x * 7 + seed * 40) % 256, (y * 5 + seed * 90) % 256, ((x + y) * 3) % 256))
        line += b"\0" * ((4 - len(line) % 4) % 4)
        row += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(row), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(row), 2835, 2835, 0, 0)
    return "#IMAGE:#" + base64.b64encode(header + info + bytes(row)).decode()

sets = {}
two_lines = "The night falls\r\nthe river \u2588\u2588"
formatted = '<HTML>The night <I>falls</I><BR><B>the</B> <FONT color="#40C0FF">river</FONT> \u2588\u2588</HTML>'

sets["effects"] = [
    doc("Fade slow", "Fade", "Slow"),
    doc("Instant", "Instant"),
    doc("Scroll Up", "Scroll Up", "Fast"),
    doc("Line one", "Caption", "Fast"),
    doc("Line two\r\nand three", "Caption", "Medium fast"),
    doc("Scroll Down", "Scroll Down", "Fast"),
    doc("Scroll Left", "Scroll Left", "Fast", back="Blue"),
    doc("Scroll Right", "Scroll Right", "Fast"),
    doc("Ignored", "IGNORE"),
    doc("Dissolve", "Dissolve", "Fast"),
    doc("no effects element"),
    doc("{BLANK}", "Fade", "Slow"),
    doc("after blank", "Fade", "Fast"),
    doc("{CLEAR}", "Fade"),
    doc("{EMPTY}", "Scroll Up"),
    doc("fades the empty one out", "Fade", "Medium"),
    doc("lower case effect", "fade", "Fast"),
    doc("empty effect", "", "Fast"),
]
sets["formatted"] = [
    doc(formatted, "Fade", "Fast", size="Large"),
    doc("<i>italic</i> plain", "Scroll Up", "Fast"),
    doc("<I>upper I</I> stays plain", "Fade", "Fast"),
    doc('<html><body><P align="center"><i>Stagetext</i></P></body></html>', "Caption", "Fast"),
    doc('<HTML><span style="font-size:20px">sized</span> text</HTML>', "Fade", "Fast", size="20"),
    doc('<HTML><span style="font-size:20px">sized</span> Large</HTML>', "Fade", "Fast", size="Large"),
    doc('<HTML><span style="font-size:20px">%</span> pct</HTML>', "Fade", "Fast", size="50%"),
    doc('<HTML><span style="font-size:20px">odd</span> pct</HTML>', "Fade", "Fast", size="%50"),
    doc(formatted, "Scroll Left", "Fast", vert="Middle"),
    doc(formatted, "Fade", "Fast", vert="Sideways"),
    doc(formatted, "Fade", "Fast", just="centre", vert="Bottom"),
    doc(formatted, "Caption", "Fast", just="Right"),
    doc(formatted, "Fade", "Instant", colour="clRed", back="$00400000"),
]
sets["pictures"] = [
    doc(None, "Fade", "Fast", raw_text=bmp(300, 120, 1)),
    doc(None, "Scroll Up", "Fast", raw_text=bmp(200, 90, 2)),
    doc(None, "Caption", "Fast", raw_text=bmp(160, 60, 3)),
    doc(None, "Scroll Left", "Medium", raw_text=bmp(160, 60, 3), bright="Dim"),
    doc(None, "Fade", "Slow", raw_text="#IMAGE:#not a bitmap"),
    doc(None, "Fade", "Fast", raw_text=bmp(300, 120, 1), overall="50"),
    doc("text after a picture", "Fade", "Fast"),
]
sizes = ["Very small", "Small", "Medium", "Medium large", "Large", "large", "50%", "150%", "%50", "-5%",
         "Large%", "18", "12pt", "-12", "0", "", "x10", "  24", "1000"]
sets["sizes"] = [doc(f"Size {s!r}", "Fade", "Fast", size=s) for s in sizes]
justs = ["Left", "Centre", "Center", "Right", "centre", "", "Middle"]
verts = ["Top", "Middle", "Bottom", "Sideways", "top", None]
sets["justification"] = [
    doc(f"  {j or 'none'} / {v}  \r\n second line ", "Fade", "Instant", just=j, vert=v)
    for j in justs for v in verts
] + [doc(f"  wrapped {j} {v} " + "word " * 30, "Scroll Up", "Fast", just=j, vert=v)
     for j in ["Left", "Right", "Centre"] for v in ["Top", "Bottom"]]
colours = ["Yellow", "yellow", "RED", "Green", "Blue", "Black", "Cyan", "Magenta", "White", "Purple", "$0000FF",
           "$00FF00", "$1200FF00", "$GGGGGG", "$FF00", "clYellow", "CLYELLOW", "clPurple", "clBtnFace", "clNone",
           "clDefault", "clMoneyGreen", "255", "$FF", "0x00FF00", "", "-1"]
sets["colours"] = [doc(f"Colour {c!r}", "Fade", "Fast", colour=c, back="Black") for c in colours] + \
    [doc(f"Back {c!r}", "Fade", "Fast", colour="White", back=c) for c in colours] + \
    [doc(f"Scroll on {c!r}", "Scroll Up", "Fast", colour="Black", back=c) for c in ["Red", "$808080", "clTeal", ""]]
brights = ["Bright", "Medium", "Dim", "dim", "50%", "10%", "0%", "%", "150%", "", "Glow"]
overalls = ["100", "50", "150", "-20", "0", "abc", ""]
sets["brightness"] = [doc(f"Bright {b!r}", "Fade", "Fast", bright=b, back="Blue") for b in brights] + \
    [doc(f"Overall {o!r}", "Fade", "Fast", overall=o, back="Red") for o in overalls] + \
    [doc(formatted, "Fade", "Fast", bright="Medium", overall="80"),
     doc(None, "Fade", "Fast", bright="Dim", raw_text=bmp(120, 60, 4))]
speeds = ["Very slow", "Slow", "Medium", "Medium fast", "Fast", "Instant", "50%", "1%", "Instant%", "Quick", "",
          "fast", "200%"]
sets["speeds"] = [doc(f"Fade {s!r}", "Fade", s) for s in speeds] + \
    [doc(f"Scroll {s!r}", "Scroll Up", s) for s in speeds] + \
    [doc(f"Right {s!r}", "Scroll Right", s) for s in ["Very slow", "2%", "Quick"]]
# What a caption leaves out it takes from the defaults, or (vertical justification, comment) from the
# caption before; a document with two captions shows the second, after the first.
sets["inheritance"] = [
    doc("Top and a comment", "Fade", "Fast", vert="Top", comment="first"),
    doc("still top", "Fade", "Fast"),
    doc("no font, no effects element"),
    doc("Middle now", "Scroll Up", "Fast", vert="Middle", colour="Red", back="Blue", size="Large"),
    doc("defaults again but middle", "Fade", "Medium"),
    '<Surtitles><Cue Cue="5"><Captions Stream0="First of two" StrName0="English"/><Language Name="English"/>'
    '<Font Colour="Green" BackColour="Red"/><Effects InEffect="Fade" Speed="Fast" VerticalJustification="Bottom"/>'
    '</Cue><Cue Cue="6"><Captions Stream0="Second of two" StrName0="English"/><Language Name="English"/>'
    '<Effects InEffect="Fade" Speed="Fast"/></Cue></Surtitles>',
    "<Surtitles></Surtitles>",
    "<Surtitles><Cue/></Surtitles>",
    '<Surtitles><Cue><Captions Stream0="English" Stream1="French" StrName0="English" StrName1="French"/>'
    '<Language Name="French"/><Effects InEffect="Scroll Up" Speed="Fast"/></Cue></Surtitles>',
    '<Surtitles><Cue><Captions Stream0="only column 0" StrName0="English"/>'
    '<Effects InEffect="Fade" Speed="Fast"/></Cue></Surtitles>',
    '<?xml version="1.0"?>\r\n' + doc("after a declaration", "Fade", "Fast") + "\r\n",
    doc("not closed", "Fade", "Fast").replace("</Surtitles>", ""),
    doc("control\x19character", "Fade", "Fast"),
    doc("music ^ note &#233; &#x41; &#; a&#38;#65;", "Fade", "Fast"),
    doc("{BLANK}", "Scroll Left"),
    doc("after", "Fade", "Slow", comment=""),
]

def venue(kind, variant, colour, background, effect):
    noun = ["night", "light", "tight", "fight", "right", "sight"][variant % 6]
    if kind == "plain":
        text = f"The {noun} falls\r\nthe river \u2588\u2588"
        stream = esc(text)
    elif kind == "formatted":
        stream = esc(f'<HTML>The {noun} <I>falls</I><BR><B>the</B> <FONT color="#40C0FF">river</FONT> \u2588\u2588</HTML>')
    else:
        stream = bmp(480, 135, variant)
    return doc(None, effect, "Medium", size="Large", colour=colour, back=background, raw_text=stream)

for kind in ["plain", "formatted", "picture"]:
    for effect in ["Fade", "Scroll Up", "Scroll Left"]:
        for background in ["black", "colour"]:
            backs = ["Black"] * 4 if background == "black" else ["Red", "Blue", "Green", "Navy"]
            sets[f"venue-{kind}-{effect.replace(' ', '')}-{background}"] = [
                venue(kind, n, "$00FFFF" if n < 3 else "$40F020", backs[n], effect) for n in range(4)]

for name, documents in sets.items():
    folder = os.path.join(out, name)
    os.makedirs(folder, exist_ok=True)
    for number, document in enumerate(documents):
        with open(os.path.join(folder, f"{number:03}.xml"), "w", encoding="utf-8") as f:
            f.write(document)
EOF

# Stagetext messages, converted by each tool; their documents are rendered as well.
messages=(
    'Hello\r' 'two\r\nlines\r\n' 'run\rtogether\r' '\a' '\f' '\aAB\r' '\vI1word\vI0\r\vY' '\vI1\vI1twice\r'
    'lost\vQxkept\r' '\vRBfast\r' 'carried\r' '\vBAdim\r' 'music ^ note\r' '  left  \r\vX' '  right  \r\vZ'
    '\t' 'no line end' '\vR~slow\r' '\vB\x80dark\r'
)
convert_options=(
    "" "--font-override Serif --font-adjust 150" "--font-colour clRed --base-font-height 30" "--font-colour \$GG"
)
frames=0
differences=0
compare_files() { # description, old file, new file
    if ! cmp -s "$2" "$3"; then
        echo "DIFFERENT: $1"
        differences=$((differences + 1))
    fi
}
for index in "${!convert_options[@]}"; do
    read -ra options <<<"${convert_options[$index]}"
    "$old" convert "${options[@]}" "${messages[@]}" >"$work/convert-old-$index.txt"
    "$new" convert "${options[@]}" "${messages[@]}" >"$work/convert-new-$index.txt"
    compare_files "convert ${convert_options[$index]}" "$work/convert-old-$index.txt" "$work/convert-new-$index.txt"
    mkdir -p "$work/docs/stagetext-$index"
    line=0
    while IFS= read -r document; do
        printf '%s' "$document" >"$work/docs/stagetext-$index/$(printf '%03d' $line).xml"
        line=$((line + 1))
    done <"$work/convert-old-$index.txt"
done

# Every set at the default client size; the sets that exercise layout also with word wrap, antialiased
# text at another adjust and a smaller base size, and in transparent mode.
render_options=("" "--word-wrap --client 480x270" "--anti-aliased --font-adjust 110 --client 480x270"
    "--transparent --client 480x270 --base-font-height 12")
options_for() { # set name: how many of render_options it is rendered with
    case "$1" in
    effects | formatted | justification | inheritance | pictures | sizes | stagetext-0) echo 4 ;;
    *) echo 1 ;;
    esac
}
sets=0
for set in "$work"/docs/*/; do
    name=$(basename "$set")
    documents=("$set"*.xml)
    "$old" inspect "${documents[@]}" >"$work/inspect-old-$name.json" 2>&1
    "$new" inspect "${documents[@]}" >"$work/inspect-new-$name.json" 2>&1
    compare_files "inspect $name" "$work/inspect-old-$name.json" "$work/inspect-new-$name.json"
    for ((index = 0; index < $(options_for "$name"); index++)); do
        read -ra options <<<"${render_options[$index]}"
        for tool in old new; do
            rm -rf "$work/frames-$tool"
            program=$old
            [ $tool = new ] && program=$new
            "$program" render "${options[@]}" --frames "$work/frames-$tool" -o "$work/frames-$tool/last.png" \
                "${documents[@]}"
        done
        count=0
        for frame in "$work/frames-old"/*.png; do
            compare_files "$name ${render_options[$index]} $(basename "$frame")" "$frame" \
                "$work/frames-new/$(basename "$frame")"
            count=$((count + 1))
        done
        if [ "$(ls "$work/frames-new" | wc -l)" != "$count" ]; then
            echo "DIFFERENT: $name ${render_options[$index]}: frame counts"
            differences=$((differences + 1))
        fi
        frames=$((frames + count))
        sets=$((sets + 1))
    done
done
echo "frames compared: $frames in $sets renders of $(ls -d "$work"/docs/*/ | wc -l) document sets;" \
    "inspect and convert outputs compared; differences: $differences"
[ $differences = 0 ]
