// Imports any bytes as a table file and as a text file, and reads back whatever was registered. The compiled files in
// share/resources/Rules make a good first corpus.

#include "base/exceptions.h"
#include "content/framework/log_channels.h"
#include "content/raw/byte_array_tables.h"

namespace {

using namespace kinfolds;

template <class F>
void MayRefuse(F attempt) {
    try {
        attempt();
    } catch (const Exception&) {
        // Refusing damaged input is the right answer.
    }
}

void Exercise(content::RawDataTable_AsByteArray& table, const std::string& bytes) {
    MayRefuse([&] { table.Import(bytes); });
    MayRefuse([&] { table.LoadSkuToIds(); });
    for (const std::string& sku : table.GetDefinitionSkus()) {
        table.GetIdFromSku(sku);
    }
    MayRefuse([&] {
        for (int id : table.GetDefinitionIds()) {
            table.GetAttributeAsBoolAsByte(id, "enabled");
            table.GetAttributeAsFloat(id, "value");
            table.GetAttributeAsInt(id, "level");
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    content::LogChannels::Content().IsEnabled = false;
    // Kept between inputs, so that what one import leaves behind meets the next.
    static content::RawDataTable_AsMultipleAttributeByteArray s_table(0);
    static content::RawDataTable_AsSingleAttributeByteArray s_texts(1);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Exercise(s_table, bytes);
    Exercise(s_texts, bytes);
    return 0;
}
