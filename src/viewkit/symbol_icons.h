// The symbol images of the menus and windows: every symbol name the application draws, with the
// freedesktop icon names that stand for it in an icon theme. A symbol is drawn from the theme Qt uses
// when that theme has one of its names exactly, else from the drawing bundled as ":/icons/<symbol>.svg".
#pragma once

#include <QIcon>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

struct SymbolIcon {
    std::string_view symbol;
    // Theme icon names to try in order, "-symbolic" variants first; may be empty.
    std::vector<std::string_view> themeNames;
};

// Every symbol the application names, each once.
const std::vector<SymbolIcon>& symbolIconTable();
// The row of a symbol; null for a name that is not a symbol of the table.
const SymbolIcon* findSymbolIcon(std::string_view symbol);

// The first of the symbol's theme names that the current icon theme (or a theme it inherits, or the
// fallback theme) holds under exactly that name. Qt itself would also accept a shorter dashed name
// ("edit-copy-symbolic" → "edit"), which may be an unrelated picture.
std::optional<QString> themeIconNameFor(const SymbolIcon& symbol);

// Looks every symbol of the table up in the current icon theme, so that the first menu to draw them
// finds the answers ready: reading a theme's folders costs milliseconds (hicolor alone lists hundreds),
// better spent while the application waits than while a menu opens.
void resolveSymbolThemeNames();

// The symbol from the icon theme, else a null icon.
QIcon themeIconForSymbol(const SymbolIcon& symbol);

}  // namespace corvane
