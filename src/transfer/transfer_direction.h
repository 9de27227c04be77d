#pragma once

enum class TransferDirection { Read, Write };  // module -> image, image -> module
