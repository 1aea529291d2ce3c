/*
 * Pairs a factory using the default file path with a cleanup that saves.
 */
#include "services/resource_monitor_provider.h"

namespace brumelin::app {

const Provider<ResourceMonitor> resourceMonitorProvider{
    [](ProviderContainer&) { return std::make_unique<ResourceMonitor>(); },
    [](ResourceMonitor& monitor) { monitor.save(); }};

}  // namespace brumelin::app
