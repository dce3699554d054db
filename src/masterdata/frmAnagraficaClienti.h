#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/AnagraficaClienti.h"

#include <functional>
#include <memory>

namespace Ui {
class frmAnagraficaClienti;
}
class QLineEdit;

// Customers and suppliers: one window over [Anagrafica Clienti] and [Anagrafica Fornitori].
// TipoForm "F" (set before the window is shown) makes it the suppliers' window.
class frmAnagraficaClienti final : public frmAnagraficaBase
{
    Q_OBJECT
    Q_PROPERTY(QString TipoForm READ TipoForm WRITE setTipoForm)

public:
    explicit frmAnagraficaClienti(QWidget *parent = nullptr);
    ~frmAnagraficaClienti() override;

    QString TipoForm() const { return m_tipoForm; }
    void setTipoForm(const QString &tipo);

    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Aggiorna_ultimo_codice();
    void Carica_Parametri_Predefiniti();

    AnagraficaClienti &anagrafica() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F3Chiave() override;
    void F4Chiave() override;

private:
    // A code field of another table: F3 opens its window (or runs its command), F4 its lookup,
    // leaving it normalises the code and shows what `descrivi` finds (nullopt: not found, and
    // the field keeps the focus with `messaggio`).
    struct Codice
    {
        QString finestra, campoFocus, campoChiave, comando;
        bool cifre = false;
        std::function<QString(const QString &)> formatta;
        std::function<std::optional<QString>(const QString &)> descrivi;
        QLineEdit *descrizione = nullptr;
        QString messaggio;
        std::function<QString(const QString &)> ricerca;
        std::function<void()> svuota; // an empty code
    };
    void codice(QLineEdit *campo, Codice c);
    std::optional<QString> descrizioneDi(const QString &tabella,
                                         const QString &colonna,
                                         const QStringList &chiavi,
                                         const QVariantList &valori);
    void genera();
    void calcolaBBAN();
    void regolaPersonaFisica();
    void regolaTipoSoggettoFE();
    void regolaAgente();
    bool avvisoDoppione(QLineEdit *campo, bool partitaIva);
    void mostraDescrizioni();

    std::unique_ptr<Ui::frmAnagraficaClienti> ui;
    QString m_tipoForm = QStringLiteral("C");
    AnagraficaClienti::Proposte m_proposte;
    bool m_nuovo = false;
    QHash<QLineEdit *, Codice> m_codici;
};
