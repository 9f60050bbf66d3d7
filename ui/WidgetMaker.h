#pragma once
// Controls are made with their object names, which the tests and the saved
// layout find them by.
#include <QLatin1String>
#include <QString>
#include <utility>

namespace korvelin {

template <typename T, typename... Args>
T* Make(const char* name, Args&&... args) {
  T* w = new T(std::forward<Args>(args)...);
  w->setObjectName(QLatin1String(name));
  return w;
}

template <typename T, typename... Args>
T* Make(const QString& name, Args&&... args) {
  T* w = new T(std::forward<Args>(args)...);
  w->setObjectName(name);
  return w;
}

}  // namespace korvelin
