#include "CaptionDocumentWriter.h"

#include "CaptionAttributes.h"
#include "CaptionDocumentFormat.h"
#include "EmbeddedFile.h"
#include "StoredForm.h"
#include "XmlDocument.h"

#include <string>

using namespace Qt::Literals::StringLiterals;
namespace Format = CaptionDocumentFormat;

namespace {

std::string columnAttribute(const char* prefix, int column) {
    return prefix + std::to_string(column);
}

} // namespace

bool AddAttributesToNode(pugi::xml_node node, const char* attribute, QStringView value) {
    if (attribute == nullptr || *attribute == '\0' || value.isEmpty())
        return false;
    setAttributeText(node, attribute, value);
    return true;
}

StoredColumns StoreColumns(const TCaptions& caption, FileFilter filterFiles, QStringList* notEmbedded) {
    StoredColumns stored;
    // Columns often repeat the one before (a Stagetext caption fills all ten alike): a repeated
    // text is stored, and its file looked for, once. An embedded picture is carried once, in the
    // first column that names it, and the columns repeating it are blank: ten copies of a large
    // picture would not fit a caption document, and the display shows the first column of the
    // documents it writes (their language names never match).
    const QString* previousText = nullptr;
    QString stream;
    for (int column = 0; column < CaptionColumnCount; ++column) {
        const QString& text = caption.Caption[column].Text;
        const bool repeated = previousText && text == *previousText;
        if (!repeated) {
            stream = MemoStringToStoredString(text);
            if (filterFiles == FileFilter::EmbedNamedFiles) {
                FileEmbedding embedding = EmbedNamedFile(stream);
                if (embedding.status == FileEmbedding::Status::ReadFailed) {
                    stored.failure = embedding.value;
                    return stored;
                }
                if (embedding.status == FileEmbedding::Status::Embedded)
                    stream = std::move(embedding.value);
                else if (notEmbedded && !embedding.value.isEmpty())
                    notEmbedded->append(embedding.value);
            }
            previousText = &text;
        }
        const bool repeatsPicture = repeated && stream.startsWith(Format::ImagePrefix);
        stored.streams[std::size_t(column)] = repeatsPicture ? u" "_s : stream;
    }
    return stored;
}

QString EmbedNamedFiles(TCaptions& caption, QStringList* notEmbedded) {
    StoredColumns stored = StoreColumns(caption, FileFilter::EmbedNamedFiles, notEmbedded);
    if (!stored.failure.isEmpty())
        return stored.failure;
    // An embedded picture and a blank stand for themselves in memo form as in stored form; other
    // columns are left as they are, and store as they did.
    for (int column = 0; column < CaptionColumnCount; ++column) {
        QString& stream = stored.streams[std::size_t(column)];
        QString& text = caption.Caption[std::size_t(column)].Text;
        if (stream != text && (stream == u" " || stream.startsWith(Format::ImagePrefix)))
            text = std::move(stream);
    }
    return {};
}

QString CaptionDataToNode(pugi::xml_node node, const TCaptions& caption, FileFilter filterFiles,
                          QStringList* notEmbedded) {
    const auto writeAttributes = [&](CaptionAttributes::Element element, pugi::xml_node on) {
        for (const CaptionAttributes::Attribute& attribute : CaptionAttributes::Table) {
            if (attribute.element == element)
                AddAttributesToNode(on, attribute.name, CaptionAttributes::fieldText(caption, attribute.field));
        }
    };
    StoredColumns stored = StoreColumns(caption, filterFiles, notEmbedded);
    if (!stored.failure.isEmpty())
        return stored.failure;
    writeAttributes(CaptionAttributes::Element::Caption, node);

    const pugi::xml_node captions = findOrAppendChild(node, Format::CaptionsElement);
    const QString storedLanguage = MemoStringToStoredString(Format::WrittenColumnLanguage);
    for (int column = 0; column < CaptionColumnCount; ++column) {
        AddAttributesToNode(captions, columnAttribute(Format::StreamPrefix, column).c_str(),
                            stored.streams[std::size_t(column)]);
        AddAttributesToNode(captions, columnAttribute(Format::StrNamePrefix, column).c_str(), storedLanguage);
    }

    for (const CaptionAttributes::Element element : CaptionAttributes::ChildElements)
        writeAttributes(element, findOrAppendChild(node, CaptionAttributes::elementName(element)));
    return {};
}

CaptionDocumentText CaptiontoXML(const TCaptions& caption) {
    XmlDocument document;
    pugi::xml_node root = document.createDocumentElement(Format::RootElement);
    pugi::xml_node cue = root.append_child(Format::CueElement);
    QStringList notEmbedded;
    if (QString failure = CaptionDataToNode(cue, caption, FileFilter::EmbedNamedFiles, &notEmbedded);
        !failure.isEmpty())
        return {QString(), failure, {}};

    const pugi::xml_node language = cue.append_child(Format::LanguageElement);
    AddAttributesToNode(language, Format::LanguageNameAttribute, Format::WrittenDocumentLanguage);
    return {document.text(), QString(), notEmbedded};
}
