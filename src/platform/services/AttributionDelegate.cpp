/*
 * Default answers to the attribution service: each logs that something arrived, with only the
 * field count or the error text.
 */
#include "AttributionDelegate.h"

#include "platform/Log.h"

void AttributionDelegate::onConversionDataReceived(const QVariantMap& data)
{
    qCInfo(lcServices) << "attribution: conversion data received," << data.size() << "fields";
}

void AttributionDelegate::onAppOpenAttributionFailed(const QString& error)
{
    qCWarning(lcServices).noquote() << "attribution: app-open attribution failed:" << error;
}
