#pragma once
// Typed member reads shared by the stored level record and the data tables
// (texts parse through engine::ParseJson), naming the member at fault
// ("Datas[2]: NumberWin is not a 32-bit integer").
#include "engine/storage/Json.h"

#include <optional>
#include <string>
#include <vector>

using engine::Json;

/// The value as a 32-bit signed integer; nothing when it is not an integer or
/// is out of range (including unsigned values beyond the signed 64-bit range).
std::optional<int> JsonInt32(const Json& value);

/// Typed reads of one object's members. The first failure is kept; later
/// reads are skipped, so a table loader can read everything and check once.
class JsonReader {
public:
    JsonReader(const Json& object, std::string where);
    bool ok() const { return error.empty(); }
    const std::string& Error() const { return error; }
    /// Marks the read as failed with a message about this object.
    void Fail(const std::string& message);

    int Int(const char* name);
    /// The member as an int, or `fallback` when the member is absent.
    int IntOr(const char* name, int fallback);
    std::string String(const char* name);
    std::vector<std::string> Strings(const char* name);
    /// The member as an array of objects (each handed to `each` with its own reader).
    template <typename Fn>
    void Objects(const char* name, Fn&& each) {
        const Json* member = Member(name, "an array of objects");
        if (!member || !member->is_array()) {
            if (member) {
                Fail(std::string(name) + " is not an array of objects");
            }
            return;
        }
        for (size_t i = 0; i < member->size() && ok(); ++i) {
            const Json& item = (*member)[i];
            const std::string itemWhere =
                where + (where.empty() ? "" : ".") + name + "[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                Fail(std::string(name) + "[" + std::to_string(i) + "] is not an object");
                return;
            }
            JsonReader reader(item, itemWhere);
            each(reader);
            if (!reader.ok()) {
                error = reader.Error();
            }
        }
    }
    const Json& object() const { return json; }

private:
    const Json* Member(const char* name, const char* what);
    const Json& json;
    std::string where;
    std::string error;
};
