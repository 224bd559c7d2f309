#include "snippets/store_data.h"

#include "base/json_fields.h"

namespace corvane {

JsonValue StoreData::toJson() const {
    return JsonObjectWriter().set("rootSnippets", rootSnippets).set("groups", groups).done();
}

StoreData StoreData::fromJson(const JsonObjectReader& reader) {
    return StoreData{reader.required<std::vector<Snippet>>("rootSnippets"),
                     reader.required<std::vector<SnippetGroup>>("groups")};
}

std::string encodeStoreData(const StoreData& data) {
    return encodeJson(data.toJson());
}

std::optional<StoreData> decodeLibraryDocument(const JsonValue& document) {
    if (auto data = decodeJsonAs<StoreData>(document)) return data;
    if (auto groups = decodeJsonAs<std::vector<SnippetGroup>>(document))
        return StoreData{{}, std::move(*groups)};
    return std::nullopt;
}

std::optional<StoreData> decodeLibraryText(std::string_view text) {
    std::optional<JsonValue> document = decodeJson(text);
    if (!document) return std::nullopt;
    return decodeLibraryDocument(*document);
}

}  // namespace corvane
