#pragma once
// The estimate-item CSV file: text in the running language's code page, CR
// LF line ends, a header line of the four quoted titles, then one line per
// item with its name, material name, unit price and quantity, each in double
// quotes and separated by commas.
//
// A double quote inside a text is written doubled. The reader takes both
// that and the undoubled form older files hold: inside a quoted field "" is
// one quote, and a single quote ends the field only before a comma or the
// line end. Lines are read whole, whatever their length; each field is cut
// to its record field on a character boundary.

#include "files/EstimateData.h"

#include <QByteArray>
#include <QStringList>

QByteArray BuildEstimateCsv(const ESTIMATEITEMS* items, int count);
// The fields of one line (without its line end).
QStringList SplitEstimateCsvLine(const QString& line);
// Reads up to 15 items after the header line into items[0..] (their area
// and standard size stay as they were) and gives their number.
int ParseEstimateCsv(const QByteArray& bytes, ESTIMATEITEMS* items);
