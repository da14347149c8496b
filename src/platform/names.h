// The namespace that carries the class-name suffix, so that several plug-ins
// of this family can share one process without their classes colliding.
#pragma once

#define ZR_NS pde_5E0C27D3_91AA_4F62_B7D8_03C4E1F9A6B2

namespace ZR_NS {}
namespace zr = ZR_NS;
