#pragma once
// What the WIC readers share: the imaging factory, readable HRESULTs and
// typed reads of metadata queries.

#include <windows.h>

#include <wincodec.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::win32 {

// A new imaging factory; throws PictureLoadError when WIC is not there.
// COM must be initialised on the calling thread.
ComPtr<IWICImagingFactory> CreateWicFactory();

// A WIC stream over `bytes`, which must outlive it.
ComPtr<IWICStream> CreateMemoryStream(IWICImagingFactory* factory, std::span<const uint8_t> bytes);

// "WIC error 0x88982F50 (the component cannot be found)": the code always,
// the system's text when it has one.
std::string DescribeHresult(HRESULT hr);

// Throws PictureLoadError("<what>: <DescribeHresult(hr)>") when hr failed.
void ThrowIfFailed(HRESULT hr, const char* what);

// A metadata value as an unsigned integer (VT_UI1/UI2/UI4/I*/BOOL), or none
// when the query finds nothing or another type.
std::optional<uint32_t> QueryUInt(IWICMetadataQueryReader* reader, const wchar_t* name);

// A metadata value as bytes (a VT_UI1 vector or a blob), or none.
std::optional<std::vector<uint8_t>> QueryBytes(IWICMetadataQueryReader* reader, const wchar_t* name);

// The pixels of `source` as 32-bit BGRA with straight alpha; width × height
// must already have been checked against the size limits.
void CopyAsBgra(IWICImagingFactory* factory, IWICBitmapSource* source, Bitmap32& out);

}  // namespace kestrel::win32
