// The XML reader on any bytes: a status and, on failure, a text; the tree stays walkable.
#include "FuzzTarget.h"

#include "core/base/XmlDocument.h"

namespace {

int Walk(const XmlNode* node, int depth) {
    int count = 0;
    for (const XmlNode* child = node->firstChild.get(); child != nullptr;
         child = child->nextSibling.get()) {
        XmlDocument::GetAttribute(child, "name");
        XmlDocument::GetBoolAttribute(child, "checked");
        count += 1 + (depth < 64 ? Walk(child, depth + 1) : 0);
    }
    return count;
}

} // namespace

STARLUME_FUZZ_TARGET(xml) {
    XmlDocument doc;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (doc.ParseText(text) != 0 && doc.GetError()[0] == '\0') {
        FuzzFailure("xml", "a failed parse without a message");
    }
    Walk(&doc.root, 0);
    XmlDocument::FindChild(&doc.root, "wavelengths", true);
    return 0;
}
