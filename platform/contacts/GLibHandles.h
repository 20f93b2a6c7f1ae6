#pragma once

// What GLib, libebook and libebook-contacts hand out, held so that every way out frees it.
// Include after the GLib headers.

#include <memory>

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

struct GFreeText {
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeText>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorHandle = std::unique_ptr<GError, GErrorFree>;

// A list of GObjects, each released with the list.
struct GObjectListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
    void operator()(GSList* list) const { g_slist_free_full(list, g_object_unref); }
};
using GObjectList = std::unique_ptr<GList, GObjectListFree>;
using GObjectSList = std::unique_ptr<GSList, GObjectListFree>;
