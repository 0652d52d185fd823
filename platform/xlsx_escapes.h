// The escapes of the .xlsx format for characters its XML cannot carry. In a cell's
// text "_xHHHH_" (four hexadecimal digits) stands for the UTF-16 unit HHHH: a control
// character, a carriage return (which XML would turn into a line feed), a lone
// surrogate. An underscore that would start such a text is itself written "_x005F_",
// so a typed "_x0001_" comes back as typed. Reader and writer both go through here;
// nothing else decodes or encodes the escapes.
//
//     DecodeXlsxEscapes("가_x0001_나")       -> "가\x01나"
//     DecodeXlsxEscapes("_x005F_x0001_")    -> "_x0001_"
//     EncodeXlsxEscapes("a\rb_x0041_")      -> "a_x000D_b_x005F_x0041_"
#pragma once

#include <QString>

namespace nq {

QString DecodeXlsxEscapes(const QString& text);
QString EncodeXlsxEscapes(const QString& text);

} // namespace nq
