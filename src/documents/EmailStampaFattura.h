#pragma once

#include <QString>

// The mail an invoice print hands its print object: the counterpart's address for documents
// and, when the company has no templates of its own, the fixed subject and text (credit notes
// are worded as invoices too).
struct EmailStampaFattura
{
    QString destinatario;
    bool pec = false;
    QString oggetto, messaggio;
};

// `data` is the date as typed ("dd/MM/yyyy"); the subject shows it "dd/mm/yy".
EmailStampaFattura TestiEmailFatturaPredefiniti(const QString &numero,
                                                const QString &serie,
                                                const QString &data,
                                                const QString &controparte);
