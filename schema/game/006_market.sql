-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- Offers of the stall market and of the treasure house, one row each. 唯一 is the key
-- every statement addresses the row by; 类型 the state (1 on sale, 0 sold, 2 and 3
-- treasure items and pets on sale, -2 and -3 sold); 获利 the proceeds waiting for the
-- seller; 属性 the item or pet as JSON; 公式 the end of an equipment listing's display
-- period. seq keeps the order rows were listed in. Treasure rows are written by tools
-- outside the server, so every column past the first eight has a default.
CREATE TABLE IF NOT EXISTS `集市` (
  `seq` BIGINT NOT NULL AUTO_INCREMENT,
  `唯一` VARCHAR(32) NOT NULL,
  `索引` VARCHAR(128) NOT NULL DEFAULT '',
  `gid` INT NOT NULL DEFAULT 0,
  `类型` INT NOT NULL DEFAULT 0,
  `价格` INT NOT NULL DEFAULT 0,
  `获利` INT NOT NULL DEFAULT 0,
  `属性` MEDIUMTEXT NOT NULL,
  `公式` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`seq`),
  UNIQUE KEY `唯一` (`唯一`),
  KEY `分类` (`索引`, `类型`, `seq`),
  KEY `卖家` (`gid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- One row per character that receives something from a trade that touched the market
-- tables: written in the trade's transaction (状态 1), or written first by the recovery
-- of a trade whose outcome was lost (状态 0, cancelled), so the trade can no longer
-- commit. 收到 is what the character receives, as JSON. A row goes once what it records
-- is in the character's saved documents.
CREATE TABLE IF NOT EXISTS `交易记录` (
  `seq` BIGINT NOT NULL AUTO_INCREMENT,
  `交易键` VARCHAR(32) NOT NULL,
  `角色ID` INT NOT NULL,
  `收到` MEDIUMTEXT NOT NULL,
  `状态` TINYINT NOT NULL DEFAULT 0,
  `时间` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`seq`),
  UNIQUE KEY `交易` (`交易键`, `角色ID`),
  KEY `角色` (`角色ID`, `状态`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
