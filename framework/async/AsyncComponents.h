#pragma once

namespace async {

// Makes the component types of this library known to templates.
void RegisterAsyncComponents();

}  // namespace async
