#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/CodiciIva.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The VAT codes window: keeps [Codici Iva]; opened from the command bar or by F3 from a
// VAT-code field of another window, to which it returns the chosen code.
class frmCodiciIva final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmCodiciIva(QWidget *parent = nullptr);

    void Azzera_Campi() override;
    void Stampa() override;
    void Init_Controlli();
    void SaveControlli() override;

    CodiciIva &codiciIva() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override { return CodiciIva::codiceAccettabile(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F3Chiave() override;
    void F4Chiave() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *campoCodice(const QString &nome, QWidget *padre);
    void regolaAliquota();
    void regolaMonteAcquisti();
    void regolaIndetraibile(int opzione, bool svuota);
    bool verificaCodiceCollegato(QLineEdit *campo);
    void cercaCodice(QLineEdit *campo);
    void suggerimento(QWidget *campo, const QString &testo);

    QLineEdit *txtCodiceIva;
    QLineEdit *txtDescrizioneIva;
    QLineEdit *txtAliquota;
    QButtonGroup *optIndetraibilita;
    QLineEdit *txtPercIndetraibilita;
    QLabel *lblCodIvaDetraibile;
    QLineEdit *txtCodIvaDetraibile;
    QCheckBox *chkFlagArt8;
    QCheckBox *chkFlagFattureEsenti;
    QCheckBox *chkFlagAltreEsenzioni;
    QCheckBox *chkAcquistiIntracomunitari;
    QCheckBox *chkMonteAcquisti;
    QLabel *lblCodIvaVentilazione;
    QLineEdit *txtCodIvaVentilazione;
    QComboBox *cmbTipoAllegatoCliFor;
    QComboBox *cmbTipoOperazioneBlackList;
    QComboBox *cmbTipoOperazioneSpesometro;
    QLineEdit *txtCodiceEDI;
    QLineEdit *txtDescrizioneIvaEstesa;
    QPlainTextEdit *txtNoteIVA;
    QComboBox *cmbNaturaFatturePA;
    QCheckBox *chkSplitPayment;
    QCheckBox *chkReverseCharge;
    QLabel *lblLibero[3];
    QLineEdit *txtLibero[3];
};
