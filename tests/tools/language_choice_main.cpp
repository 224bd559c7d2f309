// language_choice --target CODE: reads one text a line from standard input and prints, a line each, the
// language the application would translate that text from into CODE, or "-" when it shows the text as
// written. The sources are those the installed translation pairs translate from into CODE, and their
// analysers tell close relatives apart, as in the application.
#include <cstring>
#include <iostream>
#include <string>

#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"

int main(int argc, char** argv) {
    std::string target;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc) target = argv[++i];
    }
    if (target.empty()) {
        std::cerr << "usage: language_choice --target CODE < texts\n";
        return 2;
    }
    corvane::ApertiumTranslator translator;
    corvane::CompactLanguageRecognizer recognizer{
        "/usr/share/libexttextcat/", [&translator] { return translator.sourceLanguages(); },
        [&translator](const std::string& source, const std::string& target, const std::string& text,
                      const std::atomic<bool>& cancelled) {
            return translator.analysedWords(source, target, text, cancelled);
        }};
    const auto sources = translator.sourceLanguages(target);
    const std::atomic<bool> cancelled{false};
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto choice = recognizer.translationSource(line, target, sources, cancelled);
        std::cout << (choice.language ? *choice.language : std::string("-")) << '\n';
    }
    return 0;
}
