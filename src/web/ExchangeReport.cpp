/*
 * Renders an ExchangeReport as one French Windows-1252 line for the journal. Status and type
 * appear only when an answer came. Byte counts appear only when the body was read, not when it was
 * judged by its type. The failure words come last.
 */
#include "web/ExchangeReport.h"

std::string DescribeExchange(const ExchangeReport& report)
{
    std::string text = "op\xE9ration " + std::to_string(report.operation);
    if (report.status == 0) {
        text += ", aucune r\xE9ponse";
    } else {
        text += ", HTTP " + std::to_string(report.status);
        if (!report.contentType.empty()) {
            text += ", " + report.contentType;
        }
        if (report.verdictByType) {
            text += ", corps non lu";
        } else {
            text += ", " + std::to_string(report.received) + " octets re\xE7us";
            if (report.announced) {
                text += " sur " + std::to_string(*report.announced) + " annonc\xE9s";
            }
        }
    }
    if (!report.failure.empty()) {
        text += ", " + report.failure;
    }
    return text;
}
