#pragma once

namespace qensys {

// Every dialog of the component, under its ShowSystem code.
void registerComponentDialogs();

} // namespace qensys
