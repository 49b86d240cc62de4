/*
 * Builds an RSA key and an X.509 certificate in memory with OpenSSL, then writes each as PEM to
 * its own path.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

namespace kirotest {

// A self-signed certificate for 127.0.0.1 written to two files; no CA on this machine
// signed it, so every client must refuse it.
inline bool makeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) return false;
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Offsets in seconds from now: valid at once, expired after 3600 s, one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, signed with the subject's own key, is what makes it self-signed.
    X509_set_issuer_name(cert, name);
    // Comes after the setters because the signature covers the fields they fill.
    X509_sign(cert, key, EVP_sha256());
    FILE* certFile = fopen(certPath.c_str(), "w");
    FILE* keyFile = fopen(keyPath.c_str(), "w");
    // The null cipher writes the key unencrypted, so loading it needs no passphrase. A false
    // result can still leave files behind.
    bool ok = certFile && keyFile && PEM_write_X509(certFile, cert) &&
              PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (certFile) fclose(certFile);
    if (keyFile) fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace kirotest
