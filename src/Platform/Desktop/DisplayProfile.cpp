/*
 * Reads a screen's ICC profile from an X11 root window property in two blocking round trips, first
 * the name's atom and then its value; a step that finds nothing ends in an empty array.
 */
#include "Platform/Desktop/DisplayProfile.h"

#include <QGuiApplication>

#include <memory>

#include <xcb/xcb.h>

namespace Vistaloom {

namespace {

// XCB allocates replies with malloc, so they are released with free; a null reply is simply held.
template <typename Reply>
auto Own(Reply* reply) {
    return std::unique_ptr<Reply, decltype(&std::free)>(reply, &std::free);
}

} // namespace

QByteArray ReadDisplayProfile(const QScreen* screen) {
    if (QGuiApplication::platformName() != "xcb")
        return {};
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();

    // The primary screen has the plain name, and the others a number after it.
    QByteArray name = "_ICC_PROFILE";
    // Index 1 gives _ICC_PROFILE_1; index 0, or -1 for a screen not in the list, keeps the plain
    // name.
    if (const auto number = QGuiApplication::screens().indexOf(screen); number > 0)
        name += '_' + QByteArray::number(number);
    const auto atom =
        Own(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, name.size(), name.data()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};

    // Counted in 32-bit units, so at most 64 MiB is read.
    constexpr std::uint32_t maxWords = 16 << 20;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto request = xcb_get_property(connection, false, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, maxWords);
    const auto property = Own(xcb_get_property_reply(connection, request, nullptr));
    if (!property || property->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(property.get())),
            xcb_get_property_value_length(property.get())};
}

} // namespace Vistaloom
