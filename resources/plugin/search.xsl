<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- Turns a search-result document into the results page: what was searched for, how many
     galleries and files were found, and one row per gallery, sorted by name. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:gdf="http://www.tervik.com/fetchmere/gdf" exclude-result-prefixes="gdf">
<xsl:output method="html" encoding="ISO-8859-1"/>

<xsl:template match="/gdf:search-result">
  <xsl:variable name="galleries" select="count(gdf:gallery)"/>
  <xsl:variable name="files" select="sum(gdf:gallery/gdf:files)"/>
  <div style="font-family: Tahoma, Verdana, sans-serif; font-size: 10pt">
  <table width="100%" cellspacing="0" cellpadding="4" style="background-color: #5c7fb8; color: #ffffff">
    <tr>
      <td align="left">Searched for <xsl:for-each select="gdf:query/*"><xsl:if test="position() &gt; 1"> + </xsl:if><b><xsl:value-of select="."/></b></xsl:for-each></td>
      <td align="right">Found <xsl:choose>
          <xsl:when test="$galleries = 1">1 gallery</xsl:when>
          <xsl:otherwise><xsl:value-of select="$galleries"/> galleries</xsl:otherwise>
        </xsl:choose> with <xsl:choose>
          <xsl:when test="$files = 1">1 file</xsl:when>
          <xsl:otherwise><xsl:value-of select="$files"/> files</xsl:otherwise>
        </xsl:choose></td>
    </tr>
  </table>
  <p align="right"><a href="search.htm">New search...</a></p>
  <table cellspacing="0" cellpadding="4">
    <xsl:for-each select="gdf:gallery">
      <xsl:sort select="@name" order="ascending"/>
      <xsl:variable name="link" select="concat('found.htm/GoTo?', gdf:address)"/>
      <tr>
        <td valign="top"><a href="{$link}"><img src="{gdf:sample}" height="73" border="1"/></a></td>
        <td valign="top">
          <h3><a href="{$link}"><xsl:value-of select="@name"/></a></h3>
          <div>Category: <xsl:value-of select="gdf:description/gdf:category"/></div>
          <div>Keywords: <xsl:for-each select="gdf:description/gdf:keyword"><xsl:if test="position() &gt; 1">,  </xsl:if><xsl:value-of select="."/></xsl:for-each></div>
          <div>Contains: <xsl:value-of select="gdf:contains"/></div>
          <div>Comments: <xsl:value-of select="gdf:description/gdf:comments"/></div>
        </td>
      </tr>
      <tr><td colspan="2" height="17"></td></tr>
    </xsl:for-each>
  </table>
  </div>
</xsl:template>

</xsl:stylesheet>
