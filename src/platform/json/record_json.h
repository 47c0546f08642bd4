#pragma once
// Plain records to and from JSON. A record lists its fields, in order, with a member template that
// only hands each field to the visitor:
//   template <class V> void VisitFields(V& v) { v("vip", vip); v("coins", coins); v("ownedSkins",
//   ownedSkins); }
// Field types: bool, integers, float, double, std::string, enums (as their integer), records with
// their own VisitFields, and std::vector of any of these.
//
// Reading is forgiving so that old and newer saves still load: a missing field keeps its value, an
// unknown key is ignored, and a field whose JSON doesn't fit keeps its value with a warning that
// names it. A vector is taken whole or not at all.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/json_float.h"
#include "platform/log/log.h"

namespace engine {

namespace record_json_detail {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};
template <class T>
concept Record = std::is_class_v<T> && requires(T& t, FieldProbe& p) {
    t.VisitFields(p);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class F>
OrderedJson Encode(const F& value);

struct Writer {
    OrderedJson object = OrderedJson::object();
    template <class F>
    void operator()(std::string_view name, const F& field) {
        object[std::string(name)] = Encode(field);
    }
};

template <class F>
OrderedJson Encode(const F& value) {
    if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, double> || std::is_same_v<F, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<F>) {
        return static_cast<std::underlying_type_t<F>>(value);
    } else if constexpr (std::is_integral_v<F>) {
        return value;
    } else if constexpr (std::is_same_v<F, float>) {
        return FloatToJsonNumber(value);
    } else if constexpr (IsVector<F>::value) {
        OrderedJson array = OrderedJson::array();
        for (const auto& element : value)
            array.push_back(Encode(element));
        return array;
    } else if constexpr (Record<F>) {
        Writer writer;
        const_cast<F&>(value).VisitFields(writer);  // VisitFields only reads through a Writer
        return std::move(writer.object);
    } else {
        static_assert(sizeof(F) == 0, "record field type not supported by record_json.h");
    }
}

// Always false, for `return Mismatch(...)`.
inline bool Mismatch(std::string_view source, const std::string& path, const char* expected, const Json& j) {
    Log::Warningf("Record: {}: {}: expected {}, got {}; kept the current value", source, path, expected,
                  j.is_number() ? j.dump() : std::string(j.type_name()));
    return false;
}

template <class I>
bool FitInteger(const Json& j, I& out) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (!std::in_range<I>(u)) return false;
        out = static_cast<I>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto s = j.get<std::int64_t>();
    if (!std::in_range<I>(s)) return false;
    out = static_cast<I>(s);
    return true;
}

// Decodes into `out` and returns true, or logs (naming `path`) and returns false leaving `out` as it
// was. A record decodes field by field, so its fields fail on their own.
template <class F>
bool Decode(const Json& j, F& out, std::string_view source, std::string& path);

struct Reader {
    const Json& object;
    std::string_view source;
    std::string& path;

    template <class F>
    void operator()(std::string_view name, F& field) {
        auto it = object.find(name);
        if (it == object.end()) return;
        const std::size_t mark = path.size();
        if (!path.empty()) path += '.';
        path += name;
        Decode(*it, field, source, path);
        path.resize(mark);
    }
};

template <class F>
bool Decode(const Json& j, F& out, std::string_view source, std::string& path) {
    if constexpr (std::is_same_v<F, bool>) {
        if (!j.is_boolean()) return Mismatch(source, path, "boolean", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<F>) {
        std::underlying_type_t<F> raw{};
        if (!FitInteger(j, raw)) return Mismatch(source, path, "integer", j);
        out = static_cast<F>(raw);
    } else if constexpr (std::is_integral_v<F>) {
        if (!FitInteger(j, out)) return Mismatch(source, path, "integer", j);
    } else if constexpr (std::is_same_v<F, float>) {
        if (!j.is_number() || !JsonNumberToFloat(j.get<double>(), out))
            return Mismatch(source, path, "number", j);
    } else if constexpr (std::is_same_v<F, double>) {
        if (!j.is_number()) return Mismatch(source, path, "number", j);
        out = j.get<double>();
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (!j.is_string()) return Mismatch(source, path, "string", j);
        out = j.get<std::string>();
    } else if constexpr (IsVector<F>::value) {
        if (!j.is_array()) return Mismatch(source, path, "array", j);
        F decoded;
        decoded.reserve(j.size());
        const std::size_t mark = path.size();
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename F::value_type element{};
            path += fmt::format("[{}]", i);
            bool ok = Decode(j[i], element, source, path);
            path.resize(mark);
            if (!ok) return false;
            decoded.push_back(std::move(element));
        }
        out = std::move(decoded);
    } else if constexpr (Record<F>) {
        if (!j.is_object()) return Mismatch(source, path, "object", j);
        Reader reader{j, source, path};
        out.VisitFields(reader);
    } else {
        static_assert(sizeof(F) == 0, "record field type not supported by record_json.h");
    }
    return true;
}
}  // namespace record_json_detail

// Compact JSON, keys in field order.
template <class T>
std::string ToJson(const T& record) {
    static_assert(record_json_detail::Record<T>, "ToJson needs a record with VisitFields");
    // Bad UTF-8 in a string must not throw out of a save; it is written as U+FFFD.
    return record_json_detail::Encode(record).dump(-1, ' ', false,
                                                   nlohmann::ordered_json::error_handler_t::replace);
}

// False, leaving the record untouched, when text is not a JSON object. `source` names the text in
// warnings (a file, a preference key).
template <class T>
bool FromJson(std::string_view text, T& record, std::string_view source = "record") {
    static_assert(record_json_detail::Record<T>, "FromJson needs a record with VisitFields");
    auto json =
        record_json_detail::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        Log::Warningf("Record: {}: {}", source, json.is_discarded() ? "not valid JSON" : "not a JSON object");
        return false;
    }
    std::string path;
    record_json_detail::Decode(json, record, source, path);
    return true;
}

}  // namespace engine
