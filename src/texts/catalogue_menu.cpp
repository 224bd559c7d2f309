// Entries of the status menu, the custom panel, the editors and the menu hints.
#include "texts/catalogue.h"
#include "texts/entry_slot.h"

namespace corvane::texts {

// Each entry passes its dotted key to slot as a compile-time template argument and returns the
// reference it gets back. Only that literal reaches slot, so renaming a function leaves its key as
// it was, and editing a key is not reflected in the function name.
const std::string& menuClipsHeader() {
    return slot<"menu.clipsHeader">();
}
const std::string& menuPinnedClipsHeader() {
    return slot<"menu.pinnedClipsHeader">();
}
const std::string& menuSmartFoldersHeader() {
    return slot<"menu.smartFoldersHeader">();
}
const std::string& menuSnippetsHeader() {
    return slot<"menu.snippetsHeader">();
}
const std::string& menuMostUsed() {
    return slot<"menu.mostUsed">();
}
const std::string& menuNoRecentItems() {
    return slot<"menu.noRecentItems">();
}
const std::string& menuNoMatches() {
    return slot<"menu.noMatches">();
}
const std::string& menuNoSavedItems() {
    return slot<"menu.noSavedItems">();
}
const std::string& menuEmpty() {
    return slot<"menu.empty">();
}
const std::string& menuNoGroups() {
    return slot<"menu.noGroups">();
}
const std::string& menuSearchPlaceholder() {
    return slot<"menu.searchPlaceholder">();
}
const std::string& menuAddClipboard() {
    return slot<"menu.addClipboard">();
}
const std::string& menuAddClipboardToGroup() {
    return slot<"menu.addClipboardToGroup">();
}
const std::string& menuNewGroup() {
    return slot<"menu.newGroup">();
}
const std::string& menuTranslate() {
    return slot<"menu.translate">();
}
const std::string& menuTranslating() {
    return slot<"menu.translating">();
}
const std::string& menuNoTranslationYet() {
    return slot<"menu.noTranslationYet">();
}
// Unlike the slot entries around it, this returns a new string by value, built by filled from the
// key and the count on every call. The count goes in as std::int64_t, the same type the literal
// %lld entries take.
std::string menuMoreClipboardItemsFormat(std::int64_t count) {
    return filled<"menu.moreClipboardItems.format">(count);
}
const std::string& menuRecentSourceUnknown() {
    return slot<"menu.recent.sourceUnknown">();
}
const std::string& menuImage() {
    return slot<"menu.image">();
}
const std::string& menuPastePlainTextNow() {
    return slot<"menu.pastePlainTextNow">();
}
const std::string& menuPasteWithEditNow() {
    return slot<"menu.pasteWithEditNow">();
}
const std::string& menuPasteKeepClipboardNow() {
    return slot<"menu.pasteKeepClipboardNow">();
}
// The paste-with-edit entries share the menu.pasteWithEdit prefix. The three case choices extend
// menu.pasteWithEdit.case by one more dotted part, which places them under that entry's key.
const std::string& menuPasteWithEditTitle() {
    return slot<"menu.pasteWithEdit.title">();
}
const std::string& menuPasteWithEditMessage() {
    return slot<"menu.pasteWithEdit.message">();
}
const std::string& menuPasteWithEditCase() {
    return slot<"menu.pasteWithEdit.case">();
}
const std::string& menuPasteWithEditCaseOriginal() {
    return slot<"menu.pasteWithEdit.case.original">();
}
const std::string& menuPasteWithEditCaseLower() {
    return slot<"menu.pasteWithEdit.case.lower">();
}
const std::string& menuPasteWithEditCaseUpper() {
    return slot<"menu.pasteWithEdit.case.upper">();
}
const std::string& menuPasteWithEditTrimCollapse() {
    return slot<"menu.pasteWithEdit.trimCollapse">();
}
const std::string& menuPasteWithEditPlainText() {
    return slot<"menu.pasteWithEdit.plainText">();
}
// The title is the only argument given to filled. The caller owns the returned string, unlike the
// references returned by the entries above.
std::string menuPasteWithEditItemFormat(const std::string& title) {
    return filled<"menu.pasteWithEdit.itemFormat">(title);
}

// Size, effect and background each have a parent key, and their options extend it by one dotted
// part, as imageEditor.size.half extends imageEditor.size.
const std::string& imageEditorMessage() {
    return slot<"imageEditor.message">();
}
const std::string& imageEditorSize() {
    return slot<"imageEditor.size">();
}
const std::string& imageEditorSizeOriginal() {
    return slot<"imageEditor.size.original">();
}
const std::string& imageEditorSizeHalf() {
    return slot<"imageEditor.size.half">();
}
const std::string& imageEditorSizeQuarter() {
    return slot<"imageEditor.size.quarter">();
}
const std::string& imageEditorSize1024() {
    return slot<"imageEditor.size.1024">();
}
const std::string& imageEditorSize512() {
    return slot<"imageEditor.size.512">();
}
// Width goes to filled before height, and both are std::int64_t. A call site that swaps them still
// compiles, so callers must keep this order: an 800 by 600 output is passed as 800, then 600.
std::string imageEditorOutputFormat(std::int64_t width, std::int64_t height) {
    return filled<"imageEditor.output.format">(width, height);
}
const std::string& imageEditorEffect() {
    return slot<"imageEditor.effect">();
}
const std::string& imageEditorEffectOriginal() {
    return slot<"imageEditor.effect.original">();
}
const std::string& imageEditorEffectVivid() {
    return slot<"imageEditor.effect.vivid">();
}
const std::string& imageEditorEffectWarm() {
    return slot<"imageEditor.effect.warm">();
}
const std::string& imageEditorEffectMono() {
    return slot<"imageEditor.effect.mono">();
}
const std::string& imageEditorBackground() {
    return slot<"imageEditor.background">();
}
// None is the first of the eight background options; seven named backgrounds follow it.
const std::string& imageEditorBackgroundNone() {
    return slot<"imageEditor.background.none">();
}
const std::string& imageEditorBackgroundSunset() {
    return slot<"imageEditor.background.sunset">();
}
const std::string& imageEditorBackgroundOcean() {
    return slot<"imageEditor.background.ocean">();
}
const std::string& imageEditorBackgroundGraphite() {
    return slot<"imageEditor.background.graphite">();
}
const std::string& imageEditorBackgroundAurora() {
    return slot<"imageEditor.background.aurora">();
}
const std::string& imageEditorBackgroundCandy() {
    return slot<"imageEditor.background.candy">();
}
const std::string& imageEditorBackgroundLavender() {
    return slot<"imageEditor.background.lavender">();
}
const std::string& imageEditorBackgroundMidnight() {
    return slot<"imageEditor.background.midnight">();
}
// Crop, transform, reset and copy sit directly under imageEditor, with no parent heading entry.
const std::string& imageEditorCrop() {
    return slot<"imageEditor.crop">();
}
const std::string& imageEditorTransform() {
    return slot<"imageEditor.transform">();
}
const std::string& imageEditorReset() {
    return slot<"imageEditor.reset">();
}
const std::string& imageEditorCopy() {
    return slot<"imageEditor.copy">();
}

// These entries use the two-part prefix image.ocr, unlike the single-part prefixes of the other
// groups in this file.
const std::string& imageOcrHeader() {
    return slot<"image.ocr.header">();
}
const std::string& imageOcrPasteAll() {
    return slot<"image.ocr.pasteAll">();
}
const std::string& imageOcrRecognizing() {
    return slot<"image.ocr.recognizing">();
}

// Both preview labels share the customMenu prefix and the .label suffix and differ only in their
// middle part.
const std::string& customMenuPastePreviewLabel() {
    return slot<"customMenu.pastePreview.label">();
}
const std::string& customMenuImagePreviewLabel() {
    return slot<"customMenu.imagePreview.label">();
}

const std::string& appendCopyHudTitle() {
    return slot<"appendCopy.hud.title">();
}

// Hint keys are split by kind. hint.hotkey holds three entries and hint.modifier holds two, while
// the remaining four, ending with hint.disableHints, sit directly under hint.
const std::string& hintHotkeyOpenMenu() {
    return slot<"hint.hotkey.openMenu">();
}
const std::string& hintHotkeyOpenTranslate() {
    return slot<"hint.hotkey.openTranslate">();
}
const std::string& hintHotkeyAppendCopy() {
    return slot<"hint.hotkey.appendCopy">();
}
const std::string& hintModifierPlainText() {
    return slot<"hint.modifier.plainText">();
}
const std::string& hintModifierKeepClipboard() {
    return slot<"hint.modifier.keepClipboard">();
}
const std::string& hintSmartFolders() {
    return slot<"hint.smartFolders">();
}
const std::string& hintRecentShortcuts() {
    return slot<"hint.recentShortcuts">();
}
const std::string& hintMenuSearch() {
    return slot<"hint.menuSearch">();
}
const std::string& hintDisableHints() {
    return slot<"hint.disableHints">();
}

}  // namespace corvane::texts
