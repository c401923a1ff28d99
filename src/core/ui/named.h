// named.h — gives a window's widget its member name as its object name, so that tests,
// style sheets and accessibility tools find the control a user sees by the name the code
// uses ("SB_Play", "SG_All").
#pragma once
#include <QObject>
#include <type_traits>

template <typename Object> Object *Named(const char *name, Object *object) {
    if constexpr (std::is_base_of_v<QObject, Object>)
        object->setObjectName(QLatin1String(name));
    return object;
}
