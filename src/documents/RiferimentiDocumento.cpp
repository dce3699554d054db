#include "documents/RiferimentiDocumento.h"

#include "core/ricerche/RicercheContabili.h"
#include "rules/SerieDocumenti.h"

#include <QDate>

QString NomeRiferimentoDocumento(DatabaseAzienda &db,
                                 const QString &tabella,
                                 const QString &numero,
                                 const QString &serie,
                                 const QString &predefinito)
{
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
    const QDate d = QDate::fromString(testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("dd/MM/yy"));
}
