#pragma once
// The one resource monitor of the application; it saves its figures when
// the container is disposed.

#include "providers/provider_container.h"
#include "services/resource_monitor.h"

namespace brumelin::app {

extern const Provider<ResourceMonitor> resourceMonitorProvider;

}  // namespace brumelin::app
