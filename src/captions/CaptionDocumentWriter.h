#pragma once

#include "Captions.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <pugixml.hpp>

// Writing caption records as caption documents, in the form controllers send them: one Cue
// element with Captions, Font, Effects and Comment, attributes in a fixed order, empty values
// left out.

enum class FileFilter {
    Off,
    EmbedNamedFiles, // a column text naming a picture file carries that file instead
};

// The written document, or why it could not be written: a named file that exists but could not be
// read fails the whole caption.
struct CaptionDocumentText {
    QString text;
    QString failure;
    QStringList notEmbedded; // why named files were left as text
    bool ok() const { return failure.isEmpty(); }
};

// The Stream values a written document carries for the ten columns (stored form, files embedded as
// filterFiles says), or why a named file could not be embedded. notEmbedded, when given, gathers why
// files named by the columns were left as text.
struct StoredColumns {
    std::array<QString, CaptionColumnCount> streams;
    QString failure;
};
StoredColumns StoreColumns(const TCaptions& caption, FileFilter filterFiles, QStringList* notEmbedded = nullptr);

// Embeds the files the columns name, as a written document would carry them: afterwards the record's
// columns store as the document's Stream values do. Returns the failure text, empty on success.
QString EmbedNamedFiles(TCaptions& caption, QStringList* notEmbedded = nullptr);

// Sets the attribute unless its name or value is empty; returns whether it was set.
bool AddAttributesToNode(pugi::xml_node node, const char* attribute, QStringView value);

// Fills a Cue element with one caption. Returns the failure text, empty on success.
// notEmbedded, when given, gathers why files named by the columns were left as text.
QString CaptionDataToNode(pugi::xml_node node, const TCaptions& caption, FileFilter filterFiles,
                          QStringList* notEmbedded = nullptr);

CaptionDocumentText CaptiontoXML(const TCaptions& caption);
