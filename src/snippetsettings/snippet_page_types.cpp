/*
 * Builds transfer alerts: each made alert gets a new random identity, while every failure call
 * returns one alert built on first use.
 */
#include "snippetsettings/snippet_page_types.h"

#include "texts/catalogue.h"

namespace corvane {

const TransferAlert& TransferAlert::transferFailed() {
    static const TransferAlert alert{Uuid::random(), texts::settingsSnippetsTransferErrorTitle(),
                                     texts::settingsSnippetsTransferErrorMessage()};
    return alert;
}

TransferAlert TransferAlert::make(std::string title, std::string message) {
    return TransferAlert{Uuid::random(), std::move(title), std::move(message)};
}

}  // namespace corvane
