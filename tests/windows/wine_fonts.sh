# Sourced by everything that runs the Windows programs under Wine (the tests,
# the screen-reader test under Wine 10, the bench), after WINEPREFIX is set:
# Wine sees no font of this machine but the Liberation faces that stand in
# for Arial, MS Sans Serif and Courier New, next to the fonts Wine brings.
# Qt 6.8 reads fonts through DirectWrite, and Wine's DirectWrite opens every
# font fontconfig lists at each start: thousands on a desktop machine, seconds
# and hundreds of MB per program, and results that depend on what is there.
# Sets FONTCONFIG_FILE (made beside the prefix) and zyk_wine_fonts, the
# folder of links to the faces; fails if a face is missing.

zyk_wine_font_files=(
    LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSans-Italic.ttf LiberationSans-BoldItalic.ttf
    LiberationMono-Regular.ttf LiberationMono-Bold.ttf LiberationMono-Italic.ttf LiberationMono-BoldItalic.ttf
)

# One folder, not both: Debian 12 may have Liberation 1 in liberation/ and 2
# in liberation2/, Debian 13 has 2 in liberation/.
zyk_wine_fonts=""
for zyk_folder in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation; do
    zyk_complete=true
    for zyk_file in "${zyk_wine_font_files[@]}"; do
        [ -f "$zyk_folder/$zyk_file" ] || zyk_complete=false
    done
    if $zyk_complete; then
        zyk_wine_fonts="$zyk_folder"
        break
    fi
done
unset zyk_folder zyk_complete zyk_file
if [ -z "$zyk_wine_fonts" ]; then
    echo "no folder holds all of ${zyk_wine_font_files[*]}: install fonts-liberation2" >&2
    return 1
fi

# Beside the prefix, not in it, so that it is there before wineboot makes
# the prefix: a folder with links to just these files (Wine reads
# fontconfig's folders whole, past any <selectfont>), and fontconfig's cache
# of it, so nothing is written to the home folder. Tests side by side share
# it: each link and the configuration are made aside and moved into place.
zyk_font_set="${WINEPREFIX:?set WINEPREFIX first}.fonts"
mkdir -p "$zyk_font_set/faces" "$zyk_font_set/cache"
for zyk_file in "${zyk_wine_font_files[@]}"; do
    # Left alone when right: a changed folder makes fontconfig read it again.
    [ "$(readlink "$zyk_font_set/faces/$zyk_file")" != "$zyk_wine_fonts/$zyk_file" ] || continue
    ln -sfn "$zyk_wine_fonts/$zyk_file" "$zyk_font_set/$zyk_file.$$"
    mv -fT "$zyk_font_set/$zyk_file.$$" "$zyk_font_set/faces/$zyk_file"
done
# Nothing else: a build folder may keep the set of an older list.
for zyk_file in "$zyk_font_set"/faces/*; do
    [[ " ${zyk_wine_font_files[*]} " == *" ${zyk_file##*/} "* ]] || rm -f "$zyk_file"
done
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo "  <dir>$zyk_font_set/faces</dir>"
    echo "  <cachedir>$zyk_font_set/cache</cachedir>"
    echo '</fontconfig>'
} >"$zyk_font_set/fonts.conf.$$"
mv -f "$zyk_font_set/fonts.conf.$$" "$zyk_font_set/fonts.conf"
export FONTCONFIG_FILE="$zyk_font_set/fonts.conf"
zyk_wine_fonts="$zyk_font_set/faces"
unset zyk_font_set zyk_file
