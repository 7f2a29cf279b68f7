#pragma once
// Writes the report: a readable listing of the samples, the order table, every
// played pattern with its four channels, and a reference of the tracker's
// effect commands.

void write_report(const char* report_file_name);
