/*
 * Builds the pieces with which a generated document refers to its source: the source's name, its
 * short date and the descriptive row that holds the text. The three functions share no state, and
 * only the name needs the database.
 */
#include "documents/RiferimentiDocumento.h"

#include "core/ricerche/RicercheContabili.h"
#include "documents/Documento.h"
#include "documents/FattureDaDdt.h"
#include "rules/SerieDocumenti.h"

#include <QDate>

QString NomeRiferimentoDocumento(DatabaseAzienda &db,
                                 const QString &tabella,
                                 const QString &numero,
                                 const QString &serie,
                                 const QString &predefinito)
{
    // A name made only of spaces counts as none, because the result is trimmed before the empty
    // test.
    const QString nome = GetDesDocumentoRiferimentiCausale(db,
                                                           GetCausaleMagazzinoDocumento(db,
                                                                                        tabella,
                                                                                        numero.trimmed(),
                                                                                        NormalizzaSerie(serie)))
                             .trimmed();
    return nome.isEmpty() ? predefinito : nome;
}

std::optional<QString> DataBreveRiferimento(const QString &testo)
{
    // An impossible day such as 31/02/2024 fails here too; " 05/03/2024 " gives "05/03/24".
    const QDate d = QDate::fromString(testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("dd/MM/yy"));
}

RigaDocumento RigaRiferimento(const QString &testo)
{
    // value() gives an empty string when the text has fewer than two lines, and whatever follows
    // the second line is dropped.
    const QStringList righe = DividiInRighe(testo, 30);
    RigaDocumento r;
    r.articolo = QStringLiteral("-D");
    r.descrizione = righe.value(0).trimmed();
    r.descrizione2 = righe.value(1).trimmed();
    r.moltiplicatore = 0;
    return r;
}
