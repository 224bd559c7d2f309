#!/usr/bin/env bash
# The include check (scripts/check-include-directions.sh) against a copy of src/: the real tree passes,
# and each planted include or link below, one at a time, is refused at its file and line with its rule.
#   check_include_directions_test.sh [source-root]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
check=$root/scripts/check-include-directions.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/include-directions-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

if ! output=$("$check" "$work" 2>&1); then
  fail "the real tree is refused:"
  echo "$output" >&2
fi

# Each case: the file the lines go into, the rule it must be refused by (or "-" when it must pass), and
# the lines (printf %b escapes), put at the top of the file, so the refusal is at the line of the first
# include among them.
cases=(
  'src/paste/paste_engine.cpp|no-desktop|#include "platform/desktop/x11_pasteboard.h"'
  'src/capture/pasteboard_io.cpp|no-sim|#include "platform/sim/sim_pasteboard.h"'
  'src/menu/clip_menu_rows.cpp|no-app|#include "app/app_delegate.h"'
  'src/history/clip_history.cpp|no-x11|#include <X11/Xlib.h>'
  'src/menu/status_menu_builder.cpp|no-cycle|#include "custommenu/custom_menu_controller.h"'
  'src/menu/status_menu_builder.cpp|linked|#include "custommenu/custom_menu_controller.h"'
  # Views reach the desktop only through the view kit and the ports.
  'src/editors/views/view_style.cpp|no-desktop|#include "platform/desktop/x11_pasteboard.h"'
  'src/settings/views/settings_page.cpp|no-x11|#include <X11/Xlib.h>'
  'src/paste/views/translate_panel_layout.cpp|no-sim|#include "platform/sim/sim_pasteboard.h"'
  'src/custommenu/views/custom_menu_view.cpp|no-app|#include "app/app_ports.h"'
  'src/viewkit/theme_tint.cpp|no-desktop|#include "platform/desktop/qt_alerts.h"'
  'src/platform/sim/sim_alerts.cpp|no-desktop|#include "platform/desktop/qt_alerts.h"'
  'src/app/app_delegate.cpp|no-desktop|#include "platform/desktop/x11_pasteboard.h"'
  'src/app/menus_assembly.cpp|no-x11|#include <X11/Xlib.h>'
  # Qt Widgets in logic, bare or by module, by class or by file; pixel work keeps its QtGui headers.
  'src/editors/image_renderer.cpp|logic-qt|#include <QWidget>'
  'src/menu/menu_hints.cpp|logic-qt|#include <QtWidgets/QMenu>'
  'src/history/clip_pins.cpp|logic-qt|#include <QApplication>'
  'src/history/clip_pins.cpp|logic-qt|#include <qwidget.h>'
  'src/menu/menu_hints.cpp|logic-qt|#include <QtWidgets/qpushbutton.h>'
  'src/menu/menu_hints.cpp|-|#include <QtGui/QImage>'
  'src/menu/menu_hints.cpp|-|#include <QtGui/qimage.h>'
  # Our own headers however they are spelled: in angle brackets, relative to the including file, and an
  # X11 header in quotes.
  'src/paste/paste_engine.cpp|no-desktop|#include <platform/desktop/x11_pasteboard.h>'
  'src/capture/pasteboard_monitor.cpp|layers-down|#include "../menu/menu_tags.h"'
  'src/custommenu/views/custom_menu_view.cpp|no-app|#include "../../app/app_ports.h"'
  'src/history/clip_history.cpp|no-x11|#include "X11/Xlib.h"'
  'src/history/clip_history.cpp|no-x11|#include <./X11/Xlib.h>'
  'src/history/clip_history.cpp|no-x11|#include <../../X11/Xlib.h>'
  'src/history/clip_history.cpp|no-x11|#include "./xcb/xcb.h"'
  'src/menu/menu_hints.cpp|-|#include "menu_tags.h"'
  # The lower layers.
  'src/base/text.cpp|base-alone|#include "platform/menu.h"'
  'src/platform/menu.cpp|layers-down|#include "menu/menu_hints.h"'
  'src/preferences/appearance_options.cpp|layers-down|#include "viewkit/theme_tint.h"'
  'src/viewkit/theme_tint.cpp|layers-down|#include "menu/menu_hints.h"'
  'src/platform/desktop/qt_alerts.cpp|layers-down|#include "menu/menu_hints.h"'
  # Subsystems go downwards.
  'src/clips/clip_model.cpp|layers-down|#include "history/clip_history.h"'
  'src/paste/paste_engine.cpp|layers-down|#include "menu/menu_hints.h"'
  'src/capture/pasteboard_monitor.cpp|layers-down|#include "menu/menu_tags.h"'
  # The data knows nothing of the menus that show it: not their row tags, their panel or their row
  # identifiers.
  'src/capture/image_ocr.h|layers-down|#include "menu/menu_tags.h"'
  'src/capture/image_ocr.cpp|layers-down|#include "custommenu/custom_menu_controller.h"'
  'src/history/clip_pins.cpp|layers-down|#include "menu/menu_identifiers.h"'
  'src/paste/paste_engine.cpp|views-apart|#include "paste/views/qt_translate_panel.h"'
  'src/snippets/snippet.cpp|linked|#include "richtext/rtf_reader.h"'
  'src/services/feedback_client.cpp|settings-only|#include "settings/settings_view_model.h"'
  'src/settings/settings_opener.cpp|settings-pages|#include "services/feedback_kind.h"'
  # A subsystem may include a lower one its library links.
  'src/menu/menu_hints.cpp|-|#include "smartfolders/scan_text.h"'
  # Block comments count as spaces, before the directive and inside it, and #include_next is an include.
  'src/paste/paste_engine.cpp|no-desktop|/**/ #include "platform/desktop/x11_pasteboard.h"'
  'src/paste/paste_engine.cpp|no-desktop|# /* a */ include /* b */ "platform/desktop/x11_pasteboard.h"'
  'src/paste/paste_engine.cpp|no-desktop|#include_next "platform/desktop/x11_pasteboard.h"'
  'src/history/clip_history.cpp|no-x11|/* one */ /* two */ #  include_next <X11/Xlib.h>'
  'src/menu/menu_hints.cpp|-|/**/ #include "menu_tags.h"'
  # Text that only looks like an include: in a raw string literal and in a block comment.
  'src/menu/menu_hints.cpp|-|static const char* const kSample = R"x(\n#include "app/app_delegate.h"\n)x";'
  'src/menu/menu_hints.cpp|-|/*\n#include "platform/desktop/x11_pasteboard.h"\n*/'
  'src/menu/menu_hints.cpp|-|/* a */ /*\n#include "platform/desktop/x11_pasteboard.h" */'
  # A digit separator opens no character literal: a comment opening inside the string after one opens
  # no comment over the next line's include, and a comment after one hides the include it holds.
  "src/paste/paste_engine.cpp|no-desktop|constexpr int kLimit = 1'000; const char* const kOpen = \"'/*\";\n#include \"platform/desktop/x11_pasteboard.h\""
  "src/menu/menu_hints.cpp|-|constexpr long kMany = 1'000'000'000; /* it's\n#include \"platform/desktop/x11_pasteboard.h\" */"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r file rule lines <<<"$entry"
  at=$(printf '%b\n' "$lines" | grep -n include | head -1 | cut -d: -f1)
  cp "$root/$file" "$work/$file.kept"
  { printf '%b\n' "$lines"; cat "$root/$file"; } >"$work/$file"
  status=0
  output=$("$check" "$work" 2>&1) || status=$?
  mv "$work/$file.kept" "$work/$file"
  if [ "$rule" = - ]; then
    [ $status -eq 0 ] || fail "$file with '$lines' is refused:"$'\n'"$output"
  elif [ $status -eq 0 ]; then
    fail "$file with '$lines' passes; [$rule] should refuse it"
  elif ! grep -F "$file:$at: " <<<"$output" | grep -qF "[$rule]"; then
    fail "$file with '$lines' is not refused at $file:$at by [$rule]:"$'\n'"$output"
  else
    echo "refused as [$rule]: $file: $lines"
  fi
done

# New files of every header and source spelling are scanned too.
new_files=(
  'src/history/clip_history_detail.inl|no-desktop|#include "platform/desktop/x11_pasteboard.h"'
  'src/history/clip_history_detail.hh|no-x11|#include <X11/Xlib.h>'
  'src/menu/menu_detail.hxx|no-app|#include "app/app_delegate.h"'
  'src/capture/capture_detail.ipp|layers-down|#include "menu/menu_tags.h"'
)
for entry in "${new_files[@]}"; do
  IFS='|' read -r file rule lines <<<"$entry"
  printf '%b\n' "$lines" >"$work/$file"
  status=0
  output=$("$check" "$work" 2>&1) || status=$?
  rm "$work/$file"
  if [ $status -eq 0 ] || ! grep -F "$file:1: " <<<"$output" | grep -qF "[$rule]"; then
    fail "a new $file with '$lines' is not refused at $file:1 by [$rule]:"$'\n'"$output"
  else
    echo "refused as [$rule]: new $file: $lines"
  fi
done

# A header that is a symbolic link into the desktop is refused itself, and an include through it is
# judged by the file it leads to; so is a folder linked into a subsystem.
ln -s ../platform/desktop/x11_pasteboard.h "$work/src/capture/x.h"
ln -s ../platform/desktop "$work/src/menu/desk"
linked=src/paste/paste_engine.cpp
cp "$root/$linked" "$work/$linked.kept"
{ echo '#include "capture/x.h"'; cat "$root/$linked"; } >"$work/$linked"
status=0
output=$("$check" "$work" 2>&1) || status=$?
mv "$work/$linked.kept" "$work/$linked"
rm "$work/src/capture/x.h" "$work/src/menu/desk"
for expected in "src/capture/x.h: .*\[no-link\]" "src/menu/desk/x11_pasteboard.cpp: .*\[no-link\]" \
  "$linked:1: .*\[no-desktop\]"; do
  if [ $status -eq 0 ] || ! grep -q "$expected" <<<"$output"; then
    fail "a symbolic link into the desktop is not refused as $expected:"$'\n'"$output"
  else
    echo "refused: $expected"
  fi
done

# An exception that no include matches any more is reported, so the list only shrinks.
excepted=src/snippetsettings/snippet_page_model.h
cp "$root/$excepted" "$work/$excepted.kept"
grep -v '#include "settings/settings_view_model.h"' "$root/$excepted" >"$work/$excepted"
status=0
output=$("$check" "$work" 2>&1) || status=$?
mv "$work/$excepted.kept" "$work/$excepted"
if [ $status -eq 0 ] || ! grep -F "$excepted" <<<"$output" | grep -qF "[exceptions]"; then
  fail "an exception without its include is not reported by [exceptions]:"$'\n'"$output"
else
  echo "refused as [exceptions]: $excepted without its excepted include"
fi

# Link lines: a library that links a layer above it, and two libraries that link each other.
link_cases=(
  'src/clips/CMakeLists.txt|layers-down|target_link_libraries(corvane_clips PUBLIC corvane_history)'
  'src/texts/CMakeLists.txt|no-cycle|target_link_libraries(corvane_texts PUBLIC corvane_snippets)'
  'src/history/CMakeLists.txt|no-desktop|target_link_libraries(corvane_history PUBLIC corvane_platform_desktop)'
  'src/viewkit/CMakeLists.txt|no-app|target_link_libraries(corvane_viewkit PUBLIC corvane_app)'
)
for entry in "${link_cases[@]}"; do
  IFS='|' read -r file rule line <<<"$entry"
  cp "$root/$file" "$work/$file.kept"
  echo "$line" >>"$work/$file"
  at=$(wc -l <"$work/$file")
  status=0
  output=$("$check" "$work" 2>&1) || status=$?
  mv "$work/$file.kept" "$work/$file"
  if [ $status -eq 0 ] || ! grep -F "$file:$at: " <<<"$output" | grep -qF "[$rule]"; then
    fail "$file with '$line' is not refused at $file:$at by [$rule]:"$'\n'"$output"
  else
    echo "refused as [$rule]: $file: $line"
  fi
done

exit $failed
